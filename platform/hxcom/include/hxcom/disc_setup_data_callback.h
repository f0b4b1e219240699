#pragma once

/** The host service's callback for disc-setup data. The host calls these on the
    object registered with DiscApi::setDiscSetupDataCallBack. The order of the
    virtual functions is part of the host's binary interface. */
class __attribute__((visibility("default"))) DiscSetupDataCallBack
{
public:
    virtual ~DiscSetupDataCallBack();

    /** Reserved entry; does nothing. */
    virtual void setupCallbackReserved();

    /** A host setting that belongs to the source has changed. */
    virtual void onSetupDataChanged(int settingId, int value);

    /** The host issued a setup command. */
    virtual void onSetupCommand(int a, int b);

    /** The host asks the source to report its setup data again. */
    virtual void onSetupRefresh();
};
