/*
 * Runs validation over a shared snapshot of the text on a worker and hands the resulting rows to
 * the callback given at construction.
 */
#include "xml/XmlValidationRun.h"

#include "xml/XmlResultRow.h"

XmlValidationRun::XmlValidationRun(Done done, QObject* parent)
    : QObject(parent),
      m_run(this, [this, done = std::move(done)](
                      std::shared_ptr<std::vector<std::unique_ptr<OutputRow>>> rows) {
          // Listeners hear that the run has ended before the callback gets its rows.
          Q_EMIT RunningChanged(false);
          if (done)
              done(std::move(*rows));
      })
{
}

XmlValidationRun::~XmlValidationRun() = default;

void XmlValidationRun::Start(RowsText rows, const QString& path, quint64 document)
{
    // Held by shared pointer, so a copy of the job shares the text.
    auto text = std::make_shared<const RowsText>(std::move(rows));
    m_run.Start([text, path, document](const std::atomic<bool>& cancel)
                    -> std::optional<std::shared_ptr<std::vector<std::unique_ptr<OutputRow>>>> {
        auto rows = ValidatedRows(*text, path, document, cancel);
        if (!rows)
            return std::nullopt;
        return rows;
    });
    Q_EMIT RunningChanged(true);
}

void XmlValidationRun::Cancel()
{
    // An idle runner sends no signal.
    if (!IsRunning())
        return;
    m_run.Drop();
    Q_EMIT RunningChanged(false);
}
