#!/usr/bin/env vorn
# A report on files: type, size, lines and longest line of each, largest
# first, with the totals. The files are the arguments, or else the files of
# the current folder.
#
#   vorn report.s notes.txt data.bin
if arg:1 is set
  set $names < $arg
  unset $names:0
else
  set -cmd $names = ls
endif

# One view per file: $rows:N:file holds what file -status reports.
set $n = 0
if $names^range gt 0
  loop
    for $name = $names
    if $name is not dir
      set $n + 1
      setblock -cmd $rows:$n = file -status $name
    endif
  endloop
endif
if $n eq 0
  echo No files.
  return
endif
renumber -nrsort $rows by $file:size

echo -fmt-16 file; echo -fmt-12 type; echo -fmt8 bytes; echo -fmt8 lines
echo -fmt9 longest; echo
set $bytes = 0
set $lines = 0
loop
  foreach -name $i in $rows
  call row $rows:$i:file
endloop
echo -fmt-28 total; echo -int8 $bytes; echo -int8 $lines; echo
return

# Prints one row: the view holding a file's status is in $arg:1.
callpoint: row
set $st < $arg:1
echo -fmt-16 $st:name; echo -fmt-12 $st:type; echo -int8 $st:size
echo -int8 $st:lines; echo -int9 $st:maxline; echo
set $bytes + $st:size
set $lines + $st:lines
return
