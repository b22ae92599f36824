# The system's own code in six libraries, bottom first; each links only the ones below it, and no
# file includes a header of a layer above its own (tests/core/startup/LayerDirections_test.cpp
# reads the table this writes and holds it). Files stay in their folders: a layer is its folders
# (a file goes to the layer of the longest folder that holds it) and the single files named for
# it, which go before any folder.
#
#   core        the store and the SDK gateway (the controller), and the records the store keeps:
#               the participants and pins, the call-out and join histories, the chat messages; the
#               page and dialog type numbers; the ultrasonic player's interface
#   services    what acts on the store and the room: meeting alerts, invitations, the schedule
#               window, the SIP phone, contacts, camera control, the ultrasonic player
#   framework   windows, the page controller, the dialog factory, the history pop-up, the link to
#               the room application, the one-program check
#   event_sink  the room service's events (QBTAppEvent)
#   pages       ui/pages, ui/panel
#   startup     the one place that joins them all
set(QBT_LAYERS core services framework event_sink pages startup)

set(QBT_LAYER_core_FOLDERS core common win_room services/participants services/chat)
set(QBT_LAYER_core_FILES
  services/history/QBTRecentJoin services/history/QBTCallOutHistory services/history/HistoryValueCodec
  services/ultrasonic/IQBTUltraSonicPlayer services/ultrasonic/NullUltraSonicPlayer
  ui/framework/PageType ui/framework/DialogType)
set(QBT_LAYER_services_FOLDERS services)
set(QBT_LAYER_services_FILES core/MeetingLayoutHelper)
set(QBT_LAYER_framework_FOLDERS ui/framework)
set(QBT_LAYER_framework_FILES
  core/QBTSingleInstance win_room/InternalQBT/IPCConnectMgr
  services/history/HistoryPopupSurface services/history/PopupWindowHistorySurface
  services/history/QBTRecentHistoryListView services/history/QBTRecentHistoryItem)
set(QBT_LAYER_event_sink_FOLDERS)
set(QBT_LAYER_event_sink_FILES core/QBTAppEvent core/QBTAppEventInternal core/QBTAppEventAccount
  core/QBTAppEventCalendar core/QBTAppEventCalls core/QBTAppEventChat core/QBTAppEventContacts
  core/QBTAppEventDevices core/QBTAppEventLogin core/QBTAppEventMeeting core/QBTAppEventParticipants
  core/QBTAppEventRoom core/QBTAppEventSetup core/QBTAppEventSharing)
set(QBT_LAYER_pages_FOLDERS ui/pages ui/panel)
set(QBT_LAYER_pages_FILES)
set(QBT_LAYER_startup_FOLDERS)
set(QBT_LAYER_startup_FILES core/QBTStartup core/QBTLayerBindings)

# The layer of a tree-relative file, or "" for a file of no layer.
function(qbt_layer_of path out)
  string(REGEX REPLACE "\\.(cpp|h|inl)$" "" stem "${path}")
  foreach(layer ${QBT_LAYERS})
    if(stem IN_LIST QBT_LAYER_${layer}_FILES)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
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
list(REMOVE_ITEM qbt_own_files core/main.cpp)
list(SORT qbt_own_files)
foreach(file ${qbt_own_files})
  qbt_layer_of(${file} layer)
  if(NOT layer)
    message(FATAL_ERROR "${file} belongs to no layer: name its folder or the file in cmake/QbtLayers.cmake")
  endif()
  list(APPEND QBT_LAYER_${layer}_SOURCES ${PROJECT_SOURCE_DIR}/${file})
  string(APPEND qbt_layer_table "${layer} ${file}\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/qbt_layers.txt CONTENT "${qbt_layer_table}")
