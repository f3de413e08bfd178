i=1
while [ $i -le 20000 ]; do
  eval "a_$i=$i"
  i=$((i + 1))
done
sum=0
i=1
while [ $i -le 20000 ]; do
  eval "sum=\$((sum + a_$i))"
  i=$((i + 1))
done
echo $sum
