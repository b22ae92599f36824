#include "services/camera/RemoteCameraControlManager.h"

#include <memory>

namespace {
std::unique_ptr<RemoteCameraControlManager> g_instance;
} // namespace

RemoteCameraControlManager* RemoteCameraControlManager::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new RemoteCameraControlManager());
    return g_instance.get();
}

void RemoteCameraControlManager::DestroyInstance()
{
    g_instance.reset();
}

void RemoteCameraControlManager::OnCameraControlRequest(const FarEndCameraRequest& request)
{
    m_lastRequest = request;
}
