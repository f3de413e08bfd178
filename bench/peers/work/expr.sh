x=0
i=1
while [ $i -le 200000 ]; do
  x=$(( (x * 7 + i) % 1001 ))
  i=$((i + 1))
done
echo $x
