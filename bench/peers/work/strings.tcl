proc main {} {
  for {set j 1} {$j <= 400} {incr j} {
    set s a
    for {set i 1} {$i <= 50} {incr i} {
      append s x
    }
  }
  puts $s
}
main
