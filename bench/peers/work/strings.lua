local s
for j = 1, 400 do
  s = "a"
  for i = 1, 50 do
    s = s .. "x"
  end
end
print(s)
