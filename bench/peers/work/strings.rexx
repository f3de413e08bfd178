do j = 1 to 400
  s = 'a'
  do i = 1 to 50
    s = s || 'x'
  end
end
say s
