# cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=v -DOUT=file.1.gz
#       -P help_to_man.cmake
# A short manual page made from a program's --help text: the name and summary,
# then the help text as it is, compressed for the package (gzip -9n: no name,
# no time stamp).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
# roff: a backslash is \e, a hyphen is \- (a minus sign, as typed), and a line
# starting with . or ' must not be taken for a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" name "${NAME}")
set(page ".TH ${title} 1 \"\" \"Quelvo ${VERSION}\" \"Quelvo\"
.SH NAME
${name} \\- ${SUMMARY}
.SH DESCRIPTION
.nf
${help}.fi
.SH SEE ALSO
.BR tavisk (1),
.BR pelundra (1),
.BR ulvin (1)
")
get_filename_component(out_dir "${OUT}" DIRECTORY)
get_filename_component(base "${OUT}" NAME_WLE)
file(WRITE "${out_dir}/${base}" "${page}")
execute_process(COMMAND gzip -9nf "${out_dir}/${base}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed")
endif()
