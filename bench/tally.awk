# The same tally as rostrix, in awk, for comparison: reads SCHEDULE.txt bytes (LC_ALL=C),
# lists the coded days in START..END with their weekday, checks continuity and double
# status codes, and prints the four report lines.
function leap(y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 }
function serial(d,   y, m, dd, s, i) {
  y = int(d / 10000); m = int(d / 100) % 100; dd = d % 100
  s = 365 * (y - 1900) + int((y - 1) / 4) - int((y - 1) / 100) + int((y - 1) / 400) - 460
  for (i = 1; i < m; i++) s += mlen[i] + (i == 2 && leap(y))
  return s + dd - 1
}
function nextday(d,   y, m, dd, len) {
  y = int(d / 10000); m = int(d / 100) % 100; dd = d % 100
  len = mlen[m] + (m == 2 && leap(y))
  if (dd < len) return d + 1
  if (m < 12) return y * 10000 + (m + 1) * 100 + 1
  return (y + 1) * 10000 + 101
}
BEGIN {
  split("31 28 31 30 31 30 31 31 30 31 30 31", mlen, " ")
  split("SUN MON TUE WED THU FRI SAT", wname, " ")
  split("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC", mn, " ")
  for (i = 1; i <= 12; i++) mnum[mn[i]] = i
  leave = sprintf("%c%c%c%c", 139, 120, 137, 201)
  closure = sprintf("%c%c%c%c", 151, 213, 139, 120)
  office = sprintf("%c%c%c%c", 143, 111, 142, 208)
  first = 1
}
{
  sub(/\r$/, "")
  if (!yseen) { if (substr($0, 1, 5) == "YEAR=") { yseen = 1; yr = substr($0, 6, 4) + 0
      if (int(start / 10000) < yr) { print "year error"; exit 1 } } next }
  if (substr($0, 1, 5) == "YEAR=") { yr = substr($0, 6, 4) + 0; next }
  p = substr($0, 1, 3)
  if (p in mnum) { c = substr($0, 4, 1); if (c == "" || c == " " || c == "-") { mo = mnum[p]; mseen = 1 } next }
  if (!mseen) next
  if (p == "   ") { if (!dseen) next; date = cur }
  else {
    c = substr($0, 3, 1)
    if (length($0) < 2 || (c != " " && c != "")) next
    if (substr($0, 1, 2) == "  ") next
    day = substr($0, 1, 2) + 0
    if (day < 1 || day > 31) { print "date error"; exit 1 }
    cur = yr * 10000 + mo * 100 + day; dseen = 1; date = cur
  }
  if (date < start || date > end) next
  if (first) { first = 0; elapsed++; status = 0 }
  else if (date != prev) {
    if (nextday(prev) != date) { print "gap " prev " " date; exit 1 }
    elapsed++; status = 0
  }
  c7 = substr($0, 8, 1)
  if (c7 != " " && c7 != "") { prev = date; next }
  code = substr($0, 4, 4); listed = 1
  if (code == "WORK") { work++; status++ } else if (code == "NOWK") { nowk++; status++ }
  else if (code == "EXWK") { exwk++; status++ } else if (code == leave) { lv++; status++ }
  else if (code == closure) clo++; else if (code == office) off++; else listed = 0
  if (status > 1) { print "double " date; exit 1 }
  if (listed) printf "%8d %s %s\n", date, wname[(serial(date) + 1) % 7 + 1], code
  prev = date
}
END {
  total = work + nowk + lv
  rate = total ? (work + exwk + lv) / total : 0
  rest = rate > 0.6 ? (rate - 0.6) * total : 0
  printf "work=%d nowk=%d leave=%d exwk=%d total=%d\n", work + exwk, nowk, lv, exwk, total
  printf "rate=(%d+%d)/%d=%6.2f%% ref=%6.2f%% rest=%6.2f\n", work + exwk, lv, total, rate * 100, 60, rest
  printf "elapsed=%d office=%d closure=%d\n", elapsed, off, clo
}
