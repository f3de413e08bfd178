proc main {} {
  set n 0
  for {set i 1} {$i <= 1000000} {incr i} {
    set n [expr {$n + $i}]
  }
  # The sum written as a 32-bit counter wraps, as VORN's does.
  puts [expr {$n % 4294967296}]
}
main
