local code
for i = 1, 1000 do
  code = select(3, os.execute("/bin/true"))
end
print(code)
