loop
  for $j = 1 to 400
  set $s = a
  loop
    for $i = 1 to 50
    set $s & x
  endloop
endloop
echo $s
