proc main {} {
  for {set i 1} {$i <= 20000} {incr i} {
    set a($i) $i
  }
  set sum 0
  for {set i 1} {$i <= 20000} {incr i} {
    set sum [expr {$sum + $a($i)}]
  }
  puts $sum
}
main
