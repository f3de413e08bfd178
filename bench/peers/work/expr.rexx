x = 0
do i = 1 to 200000
  x = (x * 7 + i) // 1001
end
say x
