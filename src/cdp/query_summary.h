#pragma once

#include <QStringList>

namespace tavelin::cdp {

// What a query matches in a frame, without strictness: the count and up to 10 previews.
struct QuerySummary
{
    int count = 0;
    QStringList previews;
};

} // namespace tavelin::cdp
