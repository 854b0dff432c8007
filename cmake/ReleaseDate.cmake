# The release's date, given as SCHEDULER_RELEASE_DATE (YYYY-MM-DD), also in
# the form a Debian changelog needs (RFC 5322, day of the week included):
# SCHEDULER_RELEASE_DATE_RFC5322. GNU date does the calendar.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${SCHEDULER_RELEASE_DATE} 12:00:00Z"
  OUTPUT_VARIABLE SCHEDULER_RELEASE_DATE_RFC5322 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE dateStatus
  ERROR_VARIABLE dateError)
if(NOT dateStatus EQUAL 0 OR NOT SCHEDULER_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "SCHEDULER_RELEASE_DATE '${SCHEDULER_RELEASE_DATE}' is no date of the form YYYY-MM-DD ${dateError}")
endif()
