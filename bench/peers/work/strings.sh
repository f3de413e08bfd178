j=1
while [ $j -le 400 ]; do
  s=a
  i=1
  while [ $i -le 50 ]; do
    s="${s}x"
    i=$((i + 1))
  done
  j=$((j + 1))
done
echo "$s"
