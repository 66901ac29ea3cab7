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

# zoq_pch(<target> QT|TEST|QTTEST): the target compiles with that group's
# precompiled header; the first target of a group builds it.
function(zoq_pch target group)
  if(NOT ZOQ_PCH)
    return()
  endif()
  get_property(host GLOBAL PROPERTY ZOQ_PCH_HOST_${group})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${ZOQ_PCH_${group}})
    set_property(GLOBAL PROPERTY ZOQ_PCH_HOST_${group} ${target})
  endif()
endfunction()
