# One precompiled header of the Qt and standard headers that most files include, built once by
# zhitu_pch and reused by every library, program and test (`zhitu_use_pch(target)`). Project
# headers stay out of it, so editing one never rebuilds everything. Qt Test stays out too: its
# headers read QT_TESTCASE_BUILDDIR/SOURCEDIR, which differ per test folder, and GCC refuses a
# header precompiled with other values. GCC's -Winvalid-pch (added by CMake) makes any mismatch an
# error under ZHITU_WERROR instead of a silent slow build.
option(ZHITU_PCH "Use a precompiled header of the common Qt headers" ON)

if(ZHITU_PCH)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zhitu_pch.cpp
        CONTENT "// The precompiled header's own target.\n")
    add_library(zhitu_pch OBJECT ${PROJECT_BINARY_DIR}/zhitu_pch.cpp)
    set_target_properties(zhitu_pch PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(zhitu_pch PRIVATE zhitu_common Qt6::Core Qt6::Gui Qt6::Widgets
        Qt6::Network)
    target_precompile_headers(zhitu_pch PRIVATE
        <algorithm> <chrono> <functional> <memory> <optional> <vector>
        <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QFileInfo> <QHash>
        <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QLoggingCategory>
        <QMetaProperty> <QObject> <QPointer> <QRegularExpression> <QSet> <QSettings>
        <QSharedPointer> <QString> <QStringList> <QTimer> <QTimeZone> <QUrl> <QVariant>
        <QVariantAnimation>
        <QColor> <QImage> <QPainter> <QPainterPath> <QPixmap> <QMouseEvent>
        <QAbstractButton> <QApplication> <QLabel> <QPushButton> <QVBoxLayout> <QWidget>
        <QNetworkAccessManager> <QNetworkReply>)

    # ccache reuses objects built with a precompiled header only with GCC's -fpch-preprocess or
    # clang's header without time stamps (./zhitu sets the matching CCACHE_SLOPPINESS).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(zhitu_common INTERFACE -fpch-preprocess)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(zhitu_common INTERFACE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()

# Compiles TARGET with the shared precompiled header (nothing when ZHITU_PCH is off).
function(zhitu_use_pch target)
    if(TARGET zhitu_pch)
        target_precompile_headers(${target} REUSE_FROM zhitu_pch)
    endif()
endfunction()
