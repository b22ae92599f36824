# Build settings of the product that the code reads as compile definitions (QbtBuildConfig.h).
set(QBT_APP_LABEL "CorvaneMeeting Controller" CACHE STRING "Application label of crash reports")
set(QBT_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Version shown in crash reports and logs")
set(QBT_REPORT_EMAIL "crash-reports@example.invalid" CACHE STRING "Where crash reports are sent")
set(QBT_PROBLEM_REPORT_RECIPIENT "problem-reports@example.invalid" CACHE STRING "Default recipient of the room's problem reports")
set(QBT_APP_TITLE "Corvane Rooms Controller" CACHE STRING "Title of the crash reporter")
set(QBT_PRIVACY_URL "https://example.invalid/privacy" CACHE STRING "Privacy address of the crash reporter")
set(QBT_SHARED_SETTINGS_FILE "CorvaneShared.ini" CACHE STRING "The maker's shared settings file")
set(QBT_DEFAULT_WEB_DOMAIN "corvane.example" CACHE STRING "Domain of the service's own web site (share and join addresses are shown only for other hosts)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/QbtBuildConfig.h.in ${PROJECT_BINARY_DIR}/generated/QbtBuildConfig.h @ONLY)
add_library(qbt_build_config INTERFACE)
target_include_directories(qbt_build_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
