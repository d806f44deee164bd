/*
 * Routes every notice and question to one replaceable implementation and holds the console and
 * recording versions of it. The current implementation sits in a shared pointer that setMessages
 * swaps, handing back the old one so a caller can restore it, as ScopedRecorder does. A separate
 * counter mutes notices while any SilencioAvisos lives; questions ignore it.
 */
#include "platform/ui/messages.h"

#include <cstdio>

namespace ui {

namespace {
std::shared_ptr<Messages>& current()
{
    // Created on first use, so messages() has a console implementation to return before anything
    // is installed.
    static std::shared_ptr<Messages> impl = std::make_shared<ConsoleMessages>();
    return impl;
}

void print(const char* tag, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", tag, text.toLocal8Bit().constData());
}
}  // namespace

namespace {
// A count rather than a flag, so nested guards keep notices muted until the outermost one ends.
int g_silencios = 0;
}  // namespace

SilencioAvisos::SilencioAvisos()
{
    ++g_silencios;
}

SilencioAvisos::~SilencioAvisos()
{
    --g_silencios;
}

bool avisosSilenciados()
{
    return g_silencios > 0;
}

Messages& messages()
{
    return *current();
}

std::shared_ptr<Messages> setMessages(std::shared_ptr<Messages> impl)
{
    auto previous = current();
    // Null puts a console implementation back, so the pointer messages() dereferences is never
    // empty.
    current() = impl ? std::move(impl) : std::make_shared<ConsoleMessages>();
    return previous;
}

bool confirmarDosVeces(const QString& desea, const QString& seguro, bool avisarCancelado,
                       const QString& titulo, bool segundaSi)
{
    // The && stops at the first No, so the second question is not asked after it. The first
    // question always defaults to No; segundaSi affects only the second.
    if (preguntar(desea, false, titulo) && preguntar(seguro, segundaSi, titulo)) return true;
    if (avisarCancelado) informar(kProcesoCancelado);
    return false;
}

void ConsoleMessages::information(const QString& text) { print("Información", text); }
void ConsoleMessages::warning(const QString& text) { print("Advertencia", text); }
void ConsoleMessages::error(const QString& text) { print("Error", text); }
bool ConsoleMessages::question(const QString& text, bool defaultYes, const QString&)
{
    print("Pregunta", text);
    return defaultYes;
}

Messages::Choice ConsoleMessages::choose(const QString& text, const QString&, const QString&,
                                         const QString&)
{
    print("Pregunta", text);
    return Choice::Yes;
}

Messages::Choice RecordingMessages::choose(const QString& text, const QString&, const QString&,
                                           const QString& caption)
{
    log_.push_back({Kind::Question, text, caption});
    if (choices_.empty()) return Choice::Yes;
    const Choice c = choices_.front();
    choices_.pop_front();
    return c;
}

// Scripted answers are used up in order, then fallback_ applies; defaultYes plays no part. With
// one answer(true) and the fallback still false, confirmarDosVeces gets Yes, then No, and returns
// false.
bool RecordingMessages::question(const QString& text, bool defaultYes, const QString& caption)
{
    (void)defaultYes;
    log_.push_back({Kind::Question, text, caption});
    if (answers_.empty()) return fallback_;
    const bool a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const auto& e : log_) out << e.text;
    return out;
}

bool RecordingMessages::contains(const QString& part) const
{
    for (const auto& e : log_)
        if (e.text.contains(part)) return true;
    return false;
}

ScopedRecorder::ScopedRecorder() : rec_(std::make_shared<RecordingMessages>())
{
    previous_ = setMessages(rec_);
}

ScopedRecorder::~ScopedRecorder()
{
    // Puts back what was installed when this guard began, so nested recorders must end in reverse
    // order of creation.
    setMessages(previous_);
}

}  // namespace ui
