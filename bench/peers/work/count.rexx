numeric digits 15
n = 0
do i = 1 to 1000000
  n = n + i
end
/* The sum written as a 32-bit counter wraps, as VORN's does. */
say n // 4294967296
