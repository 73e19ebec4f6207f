#include "lists/PingListSession.h"

#include "lists/PingTable.h"
#include "lists/PingTableFill.h"
#include "lists/TextListFile.h"

namespace larkspire {

void PingListSession::LoadWebsites(const QString& path)
{
    isUrlList_ = false;
    urlList_.clear();
    LoadTextList(path, websites_);
}

void PingListSession::LoadUrlList(const QString& path)
{
    isUrlList_ = true;
    websites_.clear();
    LoadTextList(path, urlList_);
}

void PingListSession::ReloadWebsitesOrUrls(const QString& path)
{
    LoadTextList(path, isUrlList_ ? urlList_ : websites_);
}

void PingListSession::ClearWebsites()
{
    websites_.clear();
    isUrlList_ = false;
    urlList_.clear();
}

void PingListSession::LoadServices(const QString& path)
{
    try {
        LoadTextList(path, services_);
    } catch (...) {
        services_.clear();
        throw;
    }
}

void PingListSession::ClearServices() { services_.clear(); }

void PingListSession::Rebuild(PingTable& table, const WebsitesFill& fill)
{
    if (!isUrlList_) {
        counts_ = fill(table, websites_, services_);
        return;
    }
    FillWithUrls(table, urlList_);
    CountUrlRows(table);
}

void PingListSession::LoadUrlListInto(PingTable& table, const QString& path)
{
    FillWithUrlFile(table, path);
    isUrlList_ = true;
    websites_.clear();
    urlList_.clear();
    CountUrlRows(table);
}

void PingListSession::CountUrlRows(const PingTable& table)
{
    counts_ = {table.RowCount(), table.RowCount() > 0 ? 1 : 0};
}

}  // namespace larkspire
