n=0
i=1
while [ $i -le 1000000 ]; do
  n=$((n + i))
  i=$((i + 1))
done
# The sum written as a 32-bit counter wraps, as VORN's does.
echo $((n % 4294967296))
