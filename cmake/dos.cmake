# Real-mode DOS programs as tiny-model .COM files, built with the stock g++.
#
# add_dos_com(NAME <name> [LIBS <host libraries whose sources to include>]
#             [SOURCES <extra sources>] [LINKER_SCRIPT <file>]
#             [HEAP_SIZE <bytes>] [STACK_SIZE <bytes>])
# compiles every source with the real-mode flags, links them with our
# start-up code and linker script into <name>.COM in ${DOS_OUTPUT_DIR}, and
# prints its size and segment layout. The link fails when the program does
# not fit its 64 KB segment. HEAP_SIZE and STACK_SIZE size those regions
# of the segment (default: an 8 KB stack at the top and all the rest heap).
# Unreferenced functions and data are left out (--gc-sections): every
# program gets all platform sources and keeps only what it uses.

set(DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dos CACHE INTERNAL "")
set(DOS_CXX_FLAGS
  -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector
  -fcf-protection=none -mgeneral-regs-only -mpreferred-stack-boundary=2
  -fno-builtin -nostdlib -fno-jump-tables -ffunction-sections -fdata-sections -std=c++17 -Wall -Wno-unused-parameter
  CACHE INTERNAL "")

# Platform sources for DOS, set by platform/dos/CMakeLists.txt.
set_property(GLOBAL PROPERTY DOS_PLATFORM_SOURCES "")

function(add_dos_com)
  if(NOT KELVOR_DOS)
    return()
  endif()
  cmake_parse_arguments(D "" "NAME;LINKER_SCRIPT;HEAP_SIZE;STACK_SIZE" "LIBS;SOURCES" ${ARGN})
  get_property(platform_sources GLOBAL PROPERTY DOS_PLATFORM_SOURCES)
  set(sources ${platform_sources})
  foreach(lib ${D_LIBS})
    get_target_property(lib_sources ${lib} SOURCES)
    get_target_property(lib_dir ${lib} SOURCE_DIR)
    foreach(s ${lib_sources})
      if(IS_ABSOLUTE ${s})
        list(APPEND sources ${s})
      else()
        list(APPEND sources ${lib_dir}/${s})
      endif()
    endforeach()
  endforeach()
  foreach(s ${D_SOURCES})
    if(IS_ABSOLUTE ${s})
      list(APPEND sources ${s})
    else()
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${s})
    endif()
  endforeach()
  if(NOT D_LINKER_SCRIPT)
    set(D_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)
  endif()

  set(size_options "")
  if(NOT "${D_HEAP_SIZE}" STREQUAL "")
    list(APPEND size_options --defsym=__heap_size=${D_HEAP_SIZE})
  endif()
  if(NOT "${D_STACK_SIZE}" STREQUAL "")
    list(APPEND size_options --defsym=__stack_size=${D_STACK_SIZE})
  endif()

  set(objects "")
  set(obj_dir ${CMAKE_BINARY_DIR}/dos_obj/${D_NAME})
  foreach(s ${sources})
    if(NOT s MATCHES "\\.(cpp|S)$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${s})
    string(REPLACE "/" "_" obj_name ${rel})
    set(obj ${obj_dir}/${obj_name}.o)
    if(s MATCHES "\\.S$")
      set(cmd ${CMAKE_C_COMPILER} -m16 -march=i386 -c ${s} -o ${obj})
    else()
      set(cmd ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -I${PROJECT_SOURCE_DIR} -MD -MF ${obj}.d -c ${s} -o ${obj})
    endif()
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${cmd}
      DEPENDS ${s}
      DEPFILE ${obj}.d
      COMMENT "DOS ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  string(TOUPPER ${D_NAME} upper)
  set(com ${DOS_OUTPUT_DIR}/${upper}.COM)
  set(elf ${obj_dir}/${D_NAME}.elf)
  add_custom_command(OUTPUT ${com}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR}
    COMMAND ld -m elf_i386 --build-id=none -nostdlib --gc-sections -z noexecstack --no-warn-rwx-segments ${size_options} -T ${D_LINKER_SCRIPT} -o ${elf} ${objects}
    COMMAND objcopy -O binary ${elf} ${com}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/com_layout.sh ${elf} ${com}
    DEPENDS ${objects} ${D_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/com_layout.sh
    COMMENT "Linking ${upper}.COM"
    VERBATIM)
  add_custom_target(dos_${D_NAME} ALL DEPENDS ${com})
endfunction()

# DOSBox sessions of these programs (the rig lives in tools/dosbox).
include(${CMAKE_CURRENT_LIST_DIR}/../tools/dosbox/dosbox_session.cmake)
