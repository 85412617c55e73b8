#pragma once

#include <cstddef>
#include <vector>

#include "console/item_status.h"

namespace tavelin {

// How far a registration run got, item by item: the run writes it as it goes, the run command reads
// it when the run has ended, however it ended.
class RunProgress final
{
public:
    explicit RunProgress(std::size_t items);

    void item_started(std::size_t index);
    // The wizard's details step went through: from here on the console may hold the item.
    void item_submitted(std::size_t index);
    void item_registered(std::size_t index);
    void all_registered();

    // The console still showed itself signed out when the run failed.
    void note_sign_in_not_taken() { m_sign_in_not_taken = true; }
    bool sign_in_not_taken() const { return m_sign_in_not_taken; }

    std::vector<ItemStatus> statuses() const;

private:
    enum class Stage { NotStarted, Started, Submitted, Registered };
    void advance(std::size_t index, Stage stage);

    std::vector<Stage> m_stages;
    bool m_sign_in_not_taken = false;
};

} // namespace tavelin
