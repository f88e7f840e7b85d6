#include "widgets/prompt.h"

#include <gtest/gtest.h>

#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(QtFileFilterTest, PipeFormBecomesQtForm) {
  // Name and patterns alternate between pipes. *.* becomes *, patterns already in a name are not
  // repeated, an empty name leaves the patterns alone, and a name without patterns is dropped.
  // Text without a pipe passes unchanged.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},
      {u"Media (*.mp3 *.aac);;All (*)", u"Media (*.mp3 *.aac);;All (*)"},
      {u"Media|*.mp3;*.aac|All|*.*", u"Media (*.mp3 *.aac);;All (*)"},
      {u"\u5a92\u4f53(*.mp3;*.wma)|*.mp3;*.wma|\u6240\u6709\u6587\u4ef6 (*.*)|*.*",
       u"\u5a92\u4f53 (*.mp3 *.wma);;\u6240\u6709\u6587\u4ef6 (*)"},
      {u"|*.mp3", u"*.mp3"},
      {u"Media|*.mp3|All", u"Media (*.mp3)"},
      {u"Media|*.mp3|", u"Media (*.mp3)"},
      {u"None||Media| *.mp3 ; ;*.ogg ", u"Media (*.mp3 *.ogg)"},
  };
  for (const auto& [filter, expected] : cases) {
    EXPECT_EQ(QtFileFilter(QString::fromUtf16(filter)), QString::fromUtf16(expected))
        << QString::fromUtf16(filter).toStdString();
  }
}

TEST(ScriptedPromptsTest, RecordsAndAnswersEveryPrompt) {
  ScriptedPrompts prompts;
  prompts.answers = {PromptAnswer::Yes};
  prompts.files = {QStringLiteral("/music/a.mp3")};

  // Each call uses up one queued reply, so the later calls meet empty queues.
  EXPECT_EQ(
      ShowMessage(QStringLiteral("Delete?"), QString(), PromptIcon::Question, PromptButtons::YesNo),
      PromptAnswer::Yes);
  EXPECT_EQ(AskOpenFile(QStringLiteral("Media|*.mp3"), QStringLiteral("/music")),
            QStringLiteral("/music/a.mp3"));
  // With the queues empty: Ok, No and a cancelled dialog.
  EXPECT_EQ(
      ShowMessage(QStringLiteral("Done"), QStringLiteral("T"), PromptIcon::None, PromptButtons::Ok),
      PromptAnswer::Ok);
  EXPECT_EQ(
      ShowMessage(QStringLiteral("Again?"), QString(), PromptIcon::Warning, PromptButtons::YesNo),
      PromptAnswer::No);
  EXPECT_EQ(AskOpenFile(QString(), QString()), QString());

  // Three messages and two file dialogs, in call order; those answered by default are recorded
  // too.
  ASSERT_EQ(prompts.records.size(), 5u);
  const PromptRecord& question = prompts.records[0];
  EXPECT_EQ(question.kind, PromptRecord::Message);
  EXPECT_EQ(question.text, QStringLiteral("Delete?"));
  EXPECT_EQ(question.icon, PromptIcon::Question);
  EXPECT_EQ(question.buttons, PromptButtons::YesNo);
  const PromptRecord& open = prompts.records[1];
  EXPECT_EQ(open.kind, PromptRecord::OpenFile);
  EXPECT_EQ(open.filter, QStringLiteral("Media|*.mp3"));
  EXPECT_EQ(open.directory, QStringLiteral("/music"));
  EXPECT_EQ(prompts.records[2].title, QStringLiteral("T"));
}

TEST(ScriptedPromptsTest, InnerResponderHandsBackToTheOuterOne) {
  ScriptedPrompts outer;
  {
    // The inner block matters: its end destroys this object, which hands prompts back to outer.
    ScriptedPrompts inner;
    ShowMessage(QStringLiteral("inner"), QString(), PromptIcon::None, PromptButtons::Ok);
    EXPECT_EQ(inner.records.size(), 1u);
  }
  ShowMessage(QStringLiteral("outer"), QString(), PromptIcon::None, PromptButtons::Ok);
  // Only the second message is here, so the inner one was not passed on.
  ASSERT_EQ(outer.records.size(), 1u);
  EXPECT_EQ(outer.records[0].text, QStringLiteral("outer"));
}

}  // namespace
}  // namespace quenvox
