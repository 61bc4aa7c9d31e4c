#pragma once
#include <QHash>
#include <QString>
#include <type_traits>
#include <utility>

// A function of a text, computed once for each distinct text: within one run
// over the table, levels, Mach numbers, points and times repeat from flight to
// flight, and reading a number from a text is costly.
template <typename Compute>
class TextMemo
{
public:
    using Value = std::invoke_result_t<Compute &, const QString &>;

    explicit TextMemo(Compute compute)
        : m_compute(std::move(compute))
    {
    }

    Value operator()(const QString &text)
    {
        const auto found = m_values.constFind(text);
        if (found != m_values.constEnd())
            return found.value();
        const Value value = m_compute(text);
        m_values.insert(text, value);
        return value;
    }

private:
    Compute m_compute;
    QHash<QString, Value> m_values;
};
