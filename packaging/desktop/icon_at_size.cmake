# Writes a copy of a drawing whose outer <svg> element asks for SIZE x SIZE
# pixels, so that render_art (which draws a file at its own size and at twice
# it) draws the application icon at any size. Only the outer element changes:
# the viewBox keeps the drawing's own units.
#   cmake -DIN=drawing.svg -DOUT=copy.svg -DSIZE=48 -P icon_at_size.cmake
foreach(_var IN ITEMS IN OUT SIZE)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "icon_at_size: ${_var} is not set")
    endif()
endforeach()
if(NOT SIZE MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "icon_at_size: SIZE must be a whole number of pixels, not '${SIZE}'")
endif()

file(READ "${IN}" _drawing)
string(FIND "${_drawing}" "<svg" _start)
if(_start EQUAL -1)
    message(FATAL_ERROR "icon_at_size: ${IN} has no <svg> element")
endif()
string(SUBSTRING "${_drawing}" 0 ${_start} _before)
string(SUBSTRING "${_drawing}" ${_start} -1 _rest)
string(FIND "${_rest}" ">" _end)
math(EXPR _end "${_end} + 1")
string(SUBSTRING "${_rest}" 0 ${_end} _tag)
string(SUBSTRING "${_rest}" ${_end} -1 _after)

if(NOT _tag MATCHES "[ \t\r\n]viewBox=\"")
    message(FATAL_ERROR "icon_at_size: the <svg> element of ${IN} has no viewBox to scale from")
endif()
# Drop whatever size the element gives, then state the one wanted.
string(REGEX REPLACE "[ \t\r\n](width|height)=\"[^\"]*\"" "" _tag "${_tag}")
string(REGEX REPLACE "^<svg" "<svg width=\"${SIZE}\" height=\"${SIZE}\"" _tag "${_tag}")

file(WRITE "${OUT}" "${_before}${_tag}${_after}")
