proc main {} {
  for {set i 1} {$i <= 1000} {incr i} {
    exec /bin/true
  }
  puts 0
}
main
