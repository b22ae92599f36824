# The system's own code in six libraries, bottom first; each links only the ones below it, and no
# file includes a header of a library above its own (tests/core/startup/LayerDirections_test.cpp
# reads the table this writes and holds it). A library is its folders: a file belongs to the
# library of the longest folder named here that holds it, so each folder holds one library's files.
# The map of the tree, by library:
#
#   core        core/                  the controller (the SDK gateway), the store and its keys, the
#                                      state machine, policies, utilities, the page and dialog types,
#                                      the ultrasonic player's interface
#               common/                the notification center (Util/), libcrypto's loader (Crypto/)
#               win_room/              the settings file, the encrypted store and the touch monitor's
#                                      data (RoomInclude/); the room application's IPC client and
#                                      messages (InternalQBT/)
#               services/store/        the records the store keeps: participants and pins
#                                      (participants/), chat messages (chat/), the call-out and join
#                                      histories (history/)
#   services    services/              meetings and alerts, invitations, the schedule window, the SIP
#                                      phone, contacts, camera control, the ultrasonic player
#   framework   ui/framework/          windows, the page controller, the dialog factory and dialogs,
#                                      menus, pictures, keyboard, touch and accessibility helpers, the
#                                      link to the room application, the one-program check; the
#                                      history pop-up (history/)
#   event_sink  core/sink/             the room service's events (QBTAppEvent, a file per family)
#   pages       ui/pages/, ui/panel/   the pages and their dialogs; the scheduling panel
#   startup     core/startup/          the one place that joins them all, and the program's main
set(QBT_LAYERS core services framework event_sink pages startup)

set(QBT_LAYER_core_FOLDERS core common win_room services/store)
set(QBT_LAYER_services_FOLDERS services)
set(QBT_LAYER_framework_FOLDERS ui/framework)
set(QBT_LAYER_event_sink_FOLDERS core/sink)
set(QBT_LAYER_pages_FOLDERS ui/pages ui/panel)
set(QBT_LAYER_startup_FOLDERS core/startup)

# The layer of a tree-relative file, or "" for a file of no layer.
function(qbt_layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(layer ${QBT_LAYERS})
    foreach(folder ${QBT_LAYER_${layer}_FOLDERS})
      string(LENGTH "${folder}" length)
      string(FIND "${path}" "${folder}/" at)
      if(at EQUAL 0 AND length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every source and header of the system's own code, by layer: QBT_LAYER_<layer>_SOURCES, and the
# table of file and layer (one "layer path" a line) at ${PROJECT_BINARY_DIR}/qbt_layers.txt.
set(qbt_layer_table "")
foreach(layer ${QBT_LAYERS})
  set(QBT_LAYER_${layer}_SOURCES)
endforeach()
file(GLOB_RECURSE qbt_own_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/core/* ${PROJECT_SOURCE_DIR}/common/* ${PROJECT_SOURCE_DIR}/win_room/*
     ${PROJECT_SOURCE_DIR}/services/* ${PROJECT_SOURCE_DIR}/ui/*)
list(FILTER qbt_own_files INCLUDE REGEX "\\.(cpp|h|inl)$")
list(REMOVE_ITEM qbt_own_files core/startup/main.cpp)
list(SORT qbt_own_files)
foreach(file ${qbt_own_files})
  qbt_layer_of(${file} layer)
  if(NOT layer)
    message(FATAL_ERROR "${file} belongs to no layer: name its folder in cmake/QbtLayers.cmake")
  endif()
  list(APPEND QBT_LAYER_${layer}_SOURCES ${PROJECT_SOURCE_DIR}/${file})
  string(APPEND qbt_layer_table "${layer} ${file}\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/qbt_layers.txt CONTENT "${qbt_layer_table}")
