#pragma once

#include "lists/PingListExpansion.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace larkspire {

class PingTable;

// The lists the ping table is built from and what they gave it at its latest rebuild: the websites list with the
// services list, or a URL list in the websites list's place (each URL a row of its own, as if one website had
// one service). The loads throw LoadTextList's FileError and leave the list they load as it was, except
// LoadServices, which then leaves no services: no rows of the file before may stay and be pinged.
class PingListSession {
public:
    // Builds the table from the websites and services lines, returning what gave rows (RebuildPingTable, or the
    // window's build on a thread of its own).
    using WebsitesFill =
        std::function<RowSourceCounts(PingTable& table, const QStringList& websites, const QStringList& templates)>;

    const QStringList& Websites() const { return websites_; }
    const QStringList& Services() const { return services_; }
    bool IsUrlList() const { return isUrlList_; }
    const QStringList& UrlList() const { return urlList_; }
    RowSourceCounts Counts() const { return counts_; }

    // The websites list from `path`; a URL list is dropped.
    void LoadWebsites(const QString& path);
    // The URL list from `path` in the websites list's place; the websites are dropped.
    void LoadUrlList(const QString& path);
    // The websites list or the URL list, whichever the session holds, again from `path` (an edited file).
    void ReloadWebsitesOrUrls(const QString& path);
    // Neither websites nor a URL list.
    void ClearWebsites();
    void LoadServices(const QString& path);
    void ClearServices();

    // Rebuilds `table` so that it holds exactly the rows of the lists: the URL list's lines, or `fill` over the
    // websites and services. Throws what `fill` throws.
    void Rebuild(PingTable& table, const WebsitesFill& fill = RebuildPingTable);
    // A URL list straight from the file at `path` into `table` (FillWithUrlFile), the lines not kept beside it:
    // for a caller that builds the table once. Throws FillWithUrlFile's errors; the table is then as it was.
    void LoadUrlListInto(PingTable& table, const QString& path);

private:
    void CountUrlRows(const PingTable& table);

    QStringList websites_;
    QStringList services_;
    bool isUrlList_ = false;
    QStringList urlList_;
    RowSourceCounts counts_;
};

}  // namespace larkspire
