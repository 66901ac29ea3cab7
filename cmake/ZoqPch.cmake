# Precompiled headers. Most of a compile of a screen or a test is spent
# parsing the Qt and Google Test headers (and the standard library under
# them) again for every source file; each group below is parsed once per
# build instead. The libraries under the screens have none: their sources are
# small and include little, and loading a precompiled standard library costs
# them about what parsing it does.
#
# Targets of one group compile with the same flags, so the first target of a
# group builds the header and the others reuse it (REUSE_FROM): GCC takes a
# precompiled header only when the flags agree, and the -Winvalid-pch that
# CMake adds, with -Werror, makes a mismatch an error rather than a silently
# slow build.
#
# The headers are included ahead of each source file of the target. A source
# still has to include what it uses; a build with -DZOQ_PCH=OFF checks that.
# Qt defines slots, signals, emit, foreach and forever as macros, so the Qt
# groups take only the sources that include Qt themselves or through one of
# the headers they include: a source that has nothing to do with Qt (and may
# well name a variable "slots") compiles as it is written. The sources are
# read when CMake configures; a source that starts or stops using Qt gets or
# loses the header at the next configure.

option(ZOQ_PCH "Precompile the Qt and Google Test headers" ON)

set(ZOQ_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <memory> <mutex> <string> <vector>)
set(ZOQ_PCH_QT
  ${ZOQ_PCH_STD}
  <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog> <QFrame>
  <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QListWidget> <QPushButton> <QString> <QTabWidget> <QTimer> <QVBoxLayout>)
set(ZOQ_PCH_TEST
  ${ZOQ_PCH_STD}
  <filesystem> <fstream> <sstream> <thread>
  <gtest/gtest.h>)
set(ZOQ_PCH_QTTEST
  ${ZOQ_PCH_QT}
  <filesystem> <fstream> <sstream> <thread>
  <QTest>
  <gtest/gtest.h>)

# Whether the file includes a Qt header itself (memoised per file).
function(zoq_pch_includes_qt file out)
  get_property(known GLOBAL PROPERTY "ZOQ_PCH_QT_${file}" SET)
  if(NOT known)
    file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    if(hits)
      set_property(GLOBAL PROPERTY "ZOQ_PCH_QT_${file}" TRUE)
    else()
      set_property(GLOBAL PROPERTY "ZOQ_PCH_QT_${file}" FALSE)
    endif()
  endif()
  get_property(value GLOBAL PROPERTY "ZOQ_PCH_QT_${file}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Leaves out of the precompiled header the sources of a target that reach no
# Qt header, by themselves or through the headers they include.
function(zoq_pch_qt_sources_only target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${dir}")
    zoq_pch_includes_qt("${path}" qt)
    if(NOT qt)
      get_filename_component(here "${path}" DIRECTORY)
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" name "${line}")
        foreach(base "${here}" "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
          if(EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
            zoq_pch_includes_qt("${base}/${name}" qt)
            break()
          endif()
        endforeach()
        if(qt)
          break()
        endif()
      endforeach()
    endif()
    if(NOT qt)
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# zoq_pch(<target> QT|TEST|QTTEST): the target compiles with that group's
# precompiled header; the first target of a group builds it.
function(zoq_pch target group)
  if(NOT ZOQ_PCH)
    return()
  endif()
  if(group MATCHES "QT")
    zoq_pch_qt_sources_only(${target})
  endif()
  get_property(host GLOBAL PROPERTY ZOQ_PCH_HOST_${group})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${ZOQ_PCH_${group}})
    set_property(GLOBAL PROPERTY ZOQ_PCH_HOST_${group} ${target})
  endif()
endfunction()
