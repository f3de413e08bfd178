local x = 0
for i = 1, 200000 do
  x = (x * 7 + i) % 1001
end
print(x)
