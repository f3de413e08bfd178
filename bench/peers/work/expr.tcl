proc main {} {
  set x 0
  for {set i 1} {$i <= 200000} {incr i} {
    set x [expr {($x * 7 + $i) % 1001}]
  }
  puts $x
}
main
