cmake_minimum_required(VERSION 3.25)
# Text from outside (server, models, the owner) reaches labels and tooltips as plain text only: Qt
# renders a label left in Qt::AutoText, and any tooltip, as rich text as soon as the text looks like
# HTML (an "<img src=file:///…>" in a file name then shows a local picture). Run by CTest as
# `cmake -DROOT=<source dir> -P CheckPlainText.cmake` over app/:
# - a tooltip is set through PlainText (PlainText::setToolTip, or setToolTip(PlainText::toolTip(…))),
#   unless its whole argument is one string literal (or a choice between two);
# - a QLabel whose text is ever set from anything but one string literal has its text format set
#   explicitly (setTextFormat, or PlainText::setLabelText).
set(literal "(QStringLiteral\\((\"[^\"]*\" *)+\\)|u\"[^\"]*\"_s|tr\\((\"[^\"]*\" *)+\\))")

file(GLOB_RECURSE sources "${ROOT}/app/*.cpp")
set(violations "")
foreach(source ${sources})
  file(RELATIVE_PATH relative "${ROOT}" "${source}")
  if(relative STREQUAL "app/design/PlainText.cpp")
    continue()
  endif()
  file(READ "${source}" text)
  # One entry per line, kept whole: semicolons would split them, and brackets join them.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(labels "")
  list(LENGTH lines count)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Tooltips: the statement, which may go on over the next lines.
    if(line MATCHES "setToolTip\\(" AND NOT line MATCHES "PlainText::setToolTip\\(")
      set(statement "${line}")
      set(next ${number})
      while(NOT statement MATCHES "<semicolon>" AND next LESS count)
        list(GET lines ${next} more)
        string(STRIP "${more}" more)
        string(APPEND statement " ${more}")
        math(EXPR next "${next} + 1")
      endwhile()
      if(NOT statement MATCHES "setToolTip\\(PlainText::toolTip\\(" AND
         NOT statement MATCHES "setToolTip\\( *(${literal}|QString\\(\\)) *\\)<semicolon>" AND
         NOT statement MATCHES "setToolTip\\([^\"?]*\\? *${literal} *: *${literal} *\\)<semicolon>")
        string(STRIP "${line}" shown)
        list(APPEND violations "${relative}:${number}: tooltip not through PlainText: ${shown}")
      endif()
    endif()
    # Labels made here, and the texts they are given.
    # (Two tests: a failed MATCHES clears the groups of one that matched.)
    set(made OFF)
    if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*) = new QLabel\\(([^)]*)\\)")
      set(made ON)
    elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)\\(new QLabel\\(([^)]*)\\)")
      set(made ON)
    endif()
    if(made)
      set(name "${CMAKE_MATCH_1}")
      set(arguments "${CMAKE_MATCH_2}")
      list(APPEND labels ${name})
      if(arguments MATCHES "," AND NOT arguments MATCHES "^${literal},")
        list(APPEND texted_${name} "${number}")
      endif()
    endif()
  endforeach()

  list(REMOVE_DUPLICATES labels)
  foreach(name IN LISTS labels)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "[^A-Za-z0-9_]${name}->setText\\(" AND
         NOT line MATCHES "${name}->setText\\(${literal}\\)<semicolon>")
        list(APPEND texted_${name} "${number}")
      endif()
    endforeach()
    if(texted_${name} AND NOT text MATCHES "${name}->setTextFormat\\(" AND
       NOT text MATCHES "PlainText::setLabelText\\(${name},")
      list(GET texted_${name} 0 first)
      list(APPEND violations "${relative}:${first}: label '${name}' shows a text that is not a literal in Qt::AutoText")
    endif()
    unset(texted_${name})
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " report)
  message(FATAL_ERROR "Outside text that may be read as markup:\n  ${report}")
endif()
message(STATUS "Labels and tooltips show outside text as plain text in ${ROOT}/app")
