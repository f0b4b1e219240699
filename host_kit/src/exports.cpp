// The host kit's C functions: each hands over to the message thread, the services backend or
// the device's setup callback. No exception leaves them (a C caller could not take it).

#include "c_service_backend.h"
#include "message_thread.h"

#include "hxcom/disc_api.h"

#include <memory>

using namespace qvhost;

namespace
{

/** The backend over the host's table while one is installed. */
std::unique_ptr<CServiceBackend> installedServices;

/** Hands one call to the device's setup callback, when one is registered. */
template <typename Call> int toDevice(Call call) noexcept
{
    DiscSetupDataCallBack* device = DiscApi::getInstance()->getDiscSetupDataCallBack();
    if (device == nullptr)
        return QV_HOST_NO_DEVICE;
    try
    {
        call(*device);
        return QV_HOST_OK;
    }
    catch (...)
    {
        return QV_HOST_FAILED;
    }
}

} // namespace

QV_HOST_API int QV_CALL QvHostVersion(void)
{
    return QV_MEDIA_VERSION;
}

QV_HOST_API int QV_CALL QvHostStart(void)
{
    try
    {
        return MessageThread::start();
    }
    catch (...)
    {
        return QV_HOST_FAILED;
    }
}

QV_HOST_API int QV_CALL QvHostStop(void)
{
    return MessageThread::stop();
}

QV_HOST_API int QV_CALL QvHostRun(void)
{
    return MessageThread::run(-1);
}

QV_HOST_API int QV_CALL QvHostRunFor(int milliseconds)
{
    return MessageThread::run(milliseconds < 0 ? 0 : milliseconds);
}

QV_HOST_API void QV_CALL QvHostPostQuit(void)
{
    MessageThread::postQuit();
}

QV_HOST_API int QV_CALL QvHostSetServices(const QvHostServices* services)
{
    std::unique_ptr<CServiceBackend> backend;
    try
    {
        if (services != nullptr)
            backend = std::make_unique<CServiceBackend>(*services);
    }
    catch (...)
    {
        return QV_HOST_FAILED;
    }
    // The new backend is in place before the old one goes.
    setHostServiceBackend(backend.get());
    installedServices.swap(backend);
    return QV_HOST_OK;
}

QV_HOST_API int QV_CALL QvHostSetupDataChanged(int settingId, int value)
{
    return toDevice([&](DiscSetupDataCallBack& device)
                    { device.onSetupDataChanged(settingId, value); });
}

QV_HOST_API int QV_CALL QvHostSetupCommand(int a, int b)
{
    return toDevice([&](DiscSetupDataCallBack& device) { device.onSetupCommand(a, b); });
}

QV_HOST_API int QV_CALL QvHostSetupRefresh(void)
{
    return toDevice([](DiscSetupDataCallBack& device) { device.onSetupRefresh(); });
}
