local n = 0
for i = 1, 1000000 do
  n = n + i
end
-- The sum written as a 32-bit counter wraps, as VORN's does.
print(n % 4294967296)
