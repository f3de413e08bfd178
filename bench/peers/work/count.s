set $n = 0
loop
  for $i = 1 to 1000000
  set $n + $i
endloop
echo $n
