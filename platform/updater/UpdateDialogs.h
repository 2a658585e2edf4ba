// What the updater asks and tells the user, as a service: windows in the program, recordings in tests.
#pragma once

#include <QString>

// The version on offer, as the question shows it.
struct UpdateOffer
{
    QString currentVersion;
    QString newVersion;
    QString news;
};

class UpdateDialogs
{
public:
    virtual ~UpdateDialogs() = default;
    // Whether to download and install the new version; true for Yes.
    virtual bool askToUpgrade(const UpdateOffer& offer) = 0;
    // A message: the connection lost, a refused download, no newer version ...
    virtual void information(const QString& text) = 0;
};
