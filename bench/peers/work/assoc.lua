local a = {}
for i = 1, 20000 do
  a[tostring(i)] = i
end
local sum = 0
for i = 1, 20000 do
  sum = sum + a[tostring(i)]
end
print(sum)
