# Precompiled headers. The library headers that nearly every source includes (the standard
# library, Qt, QCoro, nlohmann json, FlatBuffers and the store's public headers) are parsed
# once per target instead of once per source: the application module has its own, the test
# support library its own, and every test and benchmark built on the application module reuses
# the one made by `mondrel_test_pch`. Only headers named with angle brackets are listed, so
# the generated header holds no absolute path and the compiler cache stays shared between
# clones (scripts/build sets the cache's sloppiness for precompiled headers).
set(MONDREL_PCH_LIBRARY_HEADERS
  <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <cstdio> <exception> <functional>
  <iostream> <limits> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QAbstractItemView> <QAbstractListModel> <QAction> <QApplication> <QByteArray> <QCheckBox>
  <QColor> <QComboBox> <QCompleter> <QCoreApplication> <QDate> <QDateTime> <QDebug> <QDialog>
  <QDialogButtonBox> <QDir> <QEvent> <QFile> <QFileInfo> <QFont> <QFrame> <QGridLayout>
  <QHBoxLayout> <QHash> <QImage> <QKeyEvent> <QLabel> <QLayout> <QLineEdit> <QList> <QListView>
  <QMap> <QMenu> <QMetaType> <QMouseEvent> <QObject> <QPainter> <QPainterPath> <QPointer>
  <QPushButton> <QRegularExpression> <QScrollArea> <QScrollBar> <QSettings> <QShortcut>
  <QStackedLayout> <QStackedWidget> <QStandardPaths> <QString> <QStringList> <QStyledItemDelegate>
  <QTimer> <QToolButton> <QUrl> <QUrlQuery> <QUuid> <QVBoxLayout> <QVariant> <QWidget>
  <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
  <qcoro/qcorotask.h> <qcoro/qcorotimer.h> <qcoro/qcorosignal.h> <qcoro/qcoronetworkreply.h>
  <nlohmann/json.hpp> <flatbuffers/flatbuffers.h> <objectstore/objectstore.h>)

set(MONDREL_PCH_TEST_HEADERS ${MONDREL_PCH_LIBRARY_HEADERS}
  <QtTest> <QSignalSpy> <QTemporaryDir> <QElapsedTimer> <QHttpServer>)

# The owner of the tests' precompiled header: an executable (tests are position-independent
# executables, and a header precompiled for a shared library does not serve them) linked like
# a test of the application module.
function(mondrel_add_test_pch_owner)
  set(src ${CMAKE_BINARY_DIR}/mondrel_test_pch_main.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "int main() { return 0; }\n")
  add_executable(mondrel_test_pch ${src})
  target_link_libraries(mondrel_test_pch PRIVATE Qt6::Test app mondrel_test_support)
  target_precompile_headers(mondrel_test_pch PRIVATE ${MONDREL_PCH_TEST_HEADERS})
  set_target_properties(mondrel_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# A test or benchmark linked with the application module and the test support library.
function(mondrel_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM mondrel_test_pch)
endfunction()
