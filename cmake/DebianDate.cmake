# pellimoran_debian_date(<out-var> <YYYY-MM-DD>): the day as a Debian changelog
# dates it (RFC 5322, midnight UTC), "Sun, 13 Dec 2026 00:00:00 +0000".
function(pellimoran_debian_date out_var day)
  if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "not a YYYY-MM-DD date: ${day}")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(month_digits ${CMAKE_MATCH_2})
  set(mday_digits ${CMAKE_MATCH_3})
  # Without a leading zero, for math().
  string(REGEX REPLACE "^0" "" month ${month_digits})
  string(REGEX REPLACE "^0" "" mday ${mday_digits})
  # The day of the week (0 = Sunday), by Sakamoto's method.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${mday}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out_var} "${weekday_name}, ${mday_digits} ${month_name} ${year} 00:00:00 +0000"
      PARENT_SCOPE)
endfunction()
