# Precompiled headers: the large headers that change only with the system (the standard library, Qt,
# GoogleTest, Google Benchmark) are parsed once per library target instead of once per source file.
# Our own headers stay out: they change with every edit and would rebuild everything that uses them.
#
# The precompiled header is included before every source, so it can hide a missing #include. Every
# file still includes what it uses; a build with -DPARLANE_PCH=OFF checks that.
option(PARLANE_PCH "Precompile the standard library, Qt and test framework headers" ON)

set(PARLANE_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <set> <string> <utility> <variant> <vector>)

set(PARLANE_PCH_QT_CORE
  <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QMetaType> <QMutex> <QObject> <QPointer> <QSet>
  <QString> <QStringList> <QStringView> <QUrl>)

set(PARLANE_PCH_QT_WIDGETS
  <QColor> <QFont> <QFontMetricsF> <QImage> <QPainter> <QPainterPath> <QPalette> <QPixmap>
  <QAbstractButton> <QApplication> <QHBoxLayout> <QLabel> <QMenu> <QPushButton> <QVBoxLayout>
  <QWidget>)

set(PARLANE_PCH_TEST <gtest/gtest.h> <QSignalSpy> <QTest>)

# Precompiles the given headers for `target`.
function(parlane_precompile target)
  if(PARLANE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Makes `target` use the precompiled header of `owner`; both must be compiled with the same flags
# and definitions (a mismatch is reported by -Winvalid-pch, an error under PARLANE_WERROR).
function(parlane_precompile_reuse target owner)
  if(PARLANE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
