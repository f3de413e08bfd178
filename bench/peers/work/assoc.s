loop
  for $i = 1 to 20000
  set $a:$i = $i
endloop
set $sum = 0
loop
  for $i = 1 to 20000
  set $sum + $a:$i
endloop
echo $sum
