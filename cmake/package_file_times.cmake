# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS): every staged file,
# directory and link gets the time SOURCE_DATE_EPOCH names, so two packages
# of the same build are byte for byte the same. Without SOURCE_DATE_EPOCH
# the files keep their times.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
          touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not set the packaged files' times")
endif()
