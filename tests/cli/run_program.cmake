# Runs the splicora-cli program itself, as a shell would, over a copy of a
# sample project in a folder with a Vietnamese name: the arguments reach the
# program whole (on Windows through the UTF-16 command line) and its lines
# come back as UTF-8.
#
# A folder without a document makes the exit status 1 and is named, and a
# batch made in one working directory is undone from another.
#
#   cmake -DCLI=<program> -DSAMPLES=<samples dir> -DWORK=<scratch dir>
#         [-DEMULATOR=<program|arg|...>] [-DDRIVE=Z:] -P run_program.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")

file(REMOVE_RECURSE "${WORK}")
set(project "${WORK}/Dự án 1")
file(COPY "${SAMPLES}/projects/sample-numbered/" DESTINATION "${project}")
file(WRITE "${project}/template.tmp" "cache")

# The data folder (backups, rename journal), as scripts/run would name it;
# the working directory of each run is ${cwd}.
set(data "${WORK}/data")
set(cwd "${WORK}")
function(run_cli)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "SPLICORA_DATA_DIR=${DRIVE}${data}" ${EMULATOR} "${CLI}" ${ARGN}
    WORKING_DIRECTORY "${cwd}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

function(expect_text what text expected)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} lacks \"${expected}\":\n${text}")
  endif()
endfunction()

# A usage error echoes the folder name exactly as it was typed.
run_cli(mute "${DRIVE}${WORK}/Không có dự án")
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a missing folder gave status ${status}, not 2\nout: ${out}\nerr: ${err}")
endif()
expect_text("standard error" "${err}" "splicora-cli: not a project folder: ${DRIVE}${WORK}/Không có dự án\n")

run_cli(--no-time mute "${DRIVE}${project}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mute gave status ${status}\nout: ${out}\nerr: ${err}")
endif()
expect_text("standard output" "${out}" "   Đang xử lý: Ghép theo số...\n")
expect_text("standard output" "${out}" "   ✅ Thành công!\n")
expect_text("standard output" "${out}" "--- HOÀN TẤT (1/1) ---\n")

if(NOT IS_DIRECTORY "${project}" OR EXISTS "${project}_sync" OR EXISTS "${project}/template.tmp")
  message(FATAL_ERROR "the project folder was not saved and renamed back as it should be")
endif()
file(READ "${project}/draft_content.json" document)
string(REGEX MATCHALL "\"volume\": 0\\.0" muted "${document}")
list(LENGTH muted muted)
if(NOT muted EQUAL 7)
  message(FATAL_ERROR "${muted} clips muted in the saved document, not the 7 of the main video and audio tracks")
endif()

# The project list names the folder and the project as CapCut shows it.
run_cli(list --projects "${DRIVE}${WORK}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "list gave status ${status}\nout: ${out}\nerr: ${err}")
endif()
if(DRIVE)
  set(separator "\\")  # joined in Windows' own form
else()
  set(separator "/")
endif()
expect_text("the project list" "${out}" "Dự án 1\tGhép theo số\t${DRIVE}${WORK}${separator}Dự án 1\n")

# A ticked folder without a document: named on standard output and on
# standard error, exit status 1; the other project is done.
file(MAKE_DIRECTORY "${WORK}/Trống")
run_cli(--no-time split "${DRIVE}${WORK}/Trống" "${DRIVE}${project}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "a folder without a document gave status ${status}, not 1\nout: ${out}\nerr: ${err}")
endif()
expect_text("standard output" "${out}" "   ⚠️ Bỏ qua: không có draft_content.json trong thư mục \"")
expect_text("standard output" "${out}" "--- HOÀN TẤT (1/2) ---\n1 thành công, 0 lỗi, 1 bỏ qua\n   ⚠️ Trống: ")
expect_text("standard error" "${err}" "Trống (")
expect_text("standard error" "${err}" "): không có draft_content.json trong thư mục")

# The batch just made is undone from another working directory: the data
# folder, not the working directory, holds the backups.
file(READ "${project}/draft_content.json" before_shuffle)
run_cli(--no-time shuffle "${DRIVE}${project}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "shuffle gave status ${status}\nout: ${out}\nerr: ${err}")
endif()
file(MAKE_DIRECTORY "${WORK}/elsewhere")
set(cwd "${WORK}/elsewhere")
run_cli(--no-time undo)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "undo from another folder gave status ${status}\nout: ${out}\nerr: ${err}")
endif()
expect_text("standard output" "${out}" "(shuffle, ")
file(READ "${project}/draft_content.json" undone_document)
if(NOT undone_document STREQUAL before_shuffle)
  message(FATAL_ERROR "undo from another folder did not put the document back")
endif()
file(GLOB in_elsewhere "${WORK}/elsewhere/*")
if(in_elsewhere OR EXISTS "${WORK}/backups" OR NOT IS_DIRECTORY "${data}/backups")
  message(FATAL_ERROR "the backups are not in the data folder alone: ${in_elsewhere}")
endif()
