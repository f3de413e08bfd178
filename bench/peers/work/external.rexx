do i = 1 to 1000
  address system '/bin/true'
end
say rc
