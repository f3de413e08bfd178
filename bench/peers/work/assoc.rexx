do i = 1 to 20000
  a.i = i
end
sum = 0
do i = 1 to 20000
  sum = sum + a.i
end
say sum
