loop
  for $i = 1 to 1000
  exec -spawn /bin/true
endloop
echo $sys:errlev
