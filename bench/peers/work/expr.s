set $x = 0
loop
  for $i = 1 to 200000
  set -eval $x = ($x * 7 + $i) % 1001
endloop
echo $x
