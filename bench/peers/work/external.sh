i=1
while [ $i -le 1000 ]; do
  /bin/true
  i=$((i + 1))
done
echo $?
