#include "app/strings/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The translator is process-wide; every test leaves none behind.
class StringTableTest : public ::testing::Test {
 protected:
  // An empty function means no translator. Some tests install lambdas that refer to their local
  // variables, and one left installed would use them after they are gone.
  void TearDown() override { strings::setTranslator({}); }
};

TEST_F(StringTableTest, EveryIdHasKoreanTextAndIdsAscend) {
  const std::vector<int>& ids = strings::allIds();
  ASSERT_FALSE(ids.empty());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_FALSE(strings::korean(ids[i]).empty()) << "id " << ids[i];
    // Strictly ascending order also rules out an id that is listed twice.
    if (i > 0) {
      EXPECT_LT(ids[i - 1], ids[i]);
    }
  }
}

TEST_F(StringTableTest, KoreanTextIsTheProgramsOwnByteForByte) {
  struct Case {
    int id;
    std::string_view expected;
  };
  const Case cases[] = {
      {102, "v0.84"},
      {103, "Mirelo 스킨메이커"},
      {106, "뒤로(&B)"},
      {108, "완료(&F)"},
      {109, "종료(&X)"},
      // CR LF as two bytes, the size text is appended right after the colon.
      {111, "이미지의 사이즈가 너무 작습니다.\r\n최소사이즈 :"},
      {166, "이미지의 사이즈가 너무 작습니다.\r\n최소사이즈 :"},
      {128, "템플릿4"},
      {143, "이미지 파일을 선택하지 않았습니다.\r\n이미지 파일을 선택해 주세요."},
      // Begins with a double quote.
      {155, "\".skm\" 파일의 연결 프로그램이 스킨메이커로 되어 있지 않습니다.\r\n스킨메이커로 연결하시겠습니까?"},
      // A lone LF, unlike the others.
      {148,
       "스킨메이커 버전 v0.83 이상에서 만든 템플릿스킨이 아닙니다.\n스킨 불러오기는 스킨메이커 버전 v0.83이상에서 "
       "제작한 스킨만 가능합니다."},
      {215, "밴드 창"},
      {294, "슬라이더 배경"},
      {500, "Control"},
      {509, "MireloBandChild_Vert"},
      {512, "SkinConfig"},
      {1030, "Adstrip.dll에서 정보를 읽는데 실패하였습니다."},
      {9001, "사용할 영역 크기 : %d × %d"},
      {9003, "이미지의 크기가 템플릿 그룹의 크기보다 작습니다."},
      {9006, "%d × %d 또는 %d × %d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strings::korean(c.id), c.expected) << "id " << c.id;
  }
  // "×" is U+00D7, two bytes in UTF-8, not the letter x.
  EXPECT_NE(strings::korean(9006).find("\xC3\x97"), std::string_view::npos);
}

TEST_F(StringTableTest, IdsOutsideTheTableHaveNoText) {
  bool asked = false;
  // Would answer "x" for whatever id it is asked about, so an empty text() below means that the
  // lookup ended before the translator.
  strings::setTranslator([&](int, std::string_view) {
    asked = true;
    return std::string("x");
  });
  // 124 is only the base of the template names; 9000 the base of the fixed texts.
  for (int id : {0, 101, 124, 133, 9000, 99999, -1}) {
    EXPECT_TRUE(strings::korean(id).empty()) << "id " << id;
    EXPECT_TRUE(strings::text(id).empty()) << "id " << id;
  }
  EXPECT_FALSE(asked);
}

TEST_F(StringTableTest, TextUsesTheTranslatorAndFallsBackToKorean) {
  EXPECT_EQ(strings::text(strings::kPrevButton), "뒤로(&B)");

  std::vector<std::pair<int, std::string>> calls;
  strings::setTranslator([&](int id, std::string_view korean) {
    // Keeps a copy of the text, as a string_view does not own what it shows.
    calls.emplace_back(id, std::string(korean));
    return id == strings::kPrevButton ? std::string("&Back") : std::string();
  });
  EXPECT_EQ(strings::text(strings::kPrevButton), "&Back");
  // An empty answer keeps the Korean.
  EXPECT_EQ(strings::text(strings::kNextButton), "다음(&N)");
  // One call for each text() since the translator was set; the lookup before that is not among
  // them.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(106, std::string("뒤로(&B)")));
  EXPECT_EQ(calls[1], std::make_pair(107, std::string("다음(&N)")));

  strings::setTranslator({});
  EXPECT_EQ(strings::text(strings::kPrevButton), "뒤로(&B)");
}

TEST_F(StringTableTest, EqualKoreanTextsReachTheTranslatorUnderTheirOwnIds) {
  // Answers with the id itself, which makes visible under which id a text was asked for. A lookup
  // by the Korean text alone could not tell 111 from 166.
  strings::setTranslator([](int id, std::string_view) { return std::to_string(id); });
  EXPECT_EQ(strings::text(strings::kImageTooSmall), "111");
  EXPECT_EQ(strings::text(strings::kImageTooSmallAllWindows), "166");
  EXPECT_EQ(strings::text(strings::kLyricSliderLabel), "293");
  EXPECT_EQ(strings::text(strings::kPlaylistSliderLabel), "294");
}

}  // namespace
