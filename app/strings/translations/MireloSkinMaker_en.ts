<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko">
<context>
    <name>strings</name>
    <message>
        <source>v0.84</source>
        <comment>102</comment>
        <translation>v0.84</translation>
    </message>
    <message>
        <source>Mirelo 스킨메이커</source>
        <comment>103</comment>
        <translation>Mirelo Skin Maker</translation>
    </message>
    <message>
        <source>1. 메인창에 이미지 적용 + 나머지 창에 배경색 적용 (기존 방식)</source>
        <comment>104</comment>
        <translation>1. Picture on the main window + background colour on the other windows (classic)</translation>
    </message>
    <message>
        <source>2. 전체 Mirelo 창에 하나의 이미지 적용</source>
        <comment>105</comment>
        <translation>2. One picture across all Mirelo windows</translation>
    </message>
    <message>
        <source>뒤로(&amp;B)</source>
        <comment>106</comment>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>다음(&amp;N)</source>
        <comment>107</comment>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>완료(&amp;F)</source>
        <comment>108</comment>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>종료(&amp;X)</source>
        <comment>109</comment>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>스킨 적용 방식 설정</source>
        <comment>110</comment>
        <translation>Skin Type</translation>
    </message>
    <message>
        <source>이미지의 사이즈가 너무 작습니다.<byte value="xd"/>
최소사이즈 :</source>
        <comment>111</comment>
        <extracomment>A size text follows directly, e.g. &quot;200 × 130 또는 255 × 100&quot;.</extracomment>
        <translation>The image is too small.<byte value="xd"/>
Minimum size: </translation>
    </message>
    <message>
        <source>*주의</source>
        <comment>112</comment>
        <translation>*Caution</translation>
    </message>
    <message>
        <source>템플릿을 변경하면 편집 중인 이미지가 초기화됩니다.</source>
        <comment>113</comment>
        <translation>Changing the template resets the image you are editing.</translation>
    </message>
    <message>
        <source>원본 이미지 사이즈</source>
        <comment>114</comment>
        <translation>Original image size</translation>
    </message>
    <message>
        <source>스킨 사이즈</source>
        <comment>115</comment>
        <translation>Skin size</translation>
    </message>
    <message>
        <source>미리보기창 색상 변경</source>
        <comment>116</comment>
        <translation>Preview frame colour</translation>
    </message>
    <message>
        <source>원본 이미지</source>
        <comment>117</comment>
        <translation>Original Image</translation>
    </message>
    <message>
        <source>스킨 미리보기</source>
        <comment>118</comment>
        <translation>Skin Preview</translation>
    </message>
    <message>
        <source>템플릿 리스트</source>
        <comment>119</comment>
        <translation>Template List</translation>
    </message>
    <message>
        <source>이미지 불러오기</source>
        <comment>120</comment>
        <translation>Load Image</translation>
    </message>
    <message>
        <source>스킨 불러오기</source>
        <comment>121</comment>
        <translation>Load Skin</translation>
    </message>
    <message>
        <source>스킨 기본 설정</source>
        <comment>122</comment>
        <translation>Basic Skin Settings</translation>
    </message>
    <message>
        <source>스킨 세부 설정</source>
        <comment>123</comment>
        <translation>Detailed Skin Settings</translation>
    </message>
    <message>
        <source>템플릿1</source>
        <comment>125</comment>
        <translation>Template 1</translation>
    </message>
    <message>
        <source>템플릿2</source>
        <comment>126</comment>
        <translation>Template 2</translation>
    </message>
    <message>
        <source>템플릿3</source>
        <comment>127</comment>
        <translation>Template 3</translation>
    </message>
    <message>
        <source>템플릿4</source>
        <comment>128</comment>
        <translation>Template 4</translation>
    </message>
    <message>
        <source>템플릿5</source>
        <comment>129</comment>
        <translation>Template 5</translation>
    </message>
    <message>
        <source>템플릿6</source>
        <comment>130</comment>
        <translation>Template 6</translation>
    </message>
    <message>
        <source>템플릿7</source>
        <comment>131</comment>
        <translation>Template 7</translation>
    </message>
    <message>
        <source>템플릿8</source>
        <comment>132</comment>
        <translation>Template 8</translation>
    </message>
    <message>
        <source>현재 편집중인 스킨</source>
        <comment>134</comment>
        <translation>Skin Being Edited</translation>
    </message>
    <message>
        <source>현재 스킨 배경 색상</source>
        <comment>135</comment>
        <translation>Current background colour</translation>
    </message>
    <message>
        <source>이미지에서 배경색 추출</source>
        <comment>137</comment>
        <translation>Pick background colour from image</translation>
    </message>
    <message>
        <source>Mirelo 버튼 편집</source>
        <comment>138</comment>
        <translation>Edit Mirelo buttons</translation>
    </message>
    <message>
        <source>버튼 선택영역 색상 변경</source>
        <comment>140</comment>
        <translation>Button selection colour</translation>
    </message>
    <message>
        <source>마우스 위치 색</source>
        <comment>141</comment>
        <translation>Colour under mouse</translation>
    </message>
    <message>
        <source>선택된 색</source>
        <comment>142</comment>
        <translation>Selected colour</translation>
    </message>
    <message>
        <source>이미지 파일을 선택하지 않았습니다.<byte value="xd"/>
이미지 파일을 선택해 주세요.</source>
        <comment>143</comment>
        <translation>No image file is selected.<byte value="xd"/>
Please choose an image file.</translation>
    </message>
    <message>
        <source>버튼 위치 이전단계로 복구</source>
        <comment>144</comment>
        <translation>Undo button move</translation>
    </message>
    <message>
        <source>경로를 찾을 수 없습니다.</source>
        <comment>145</comment>
        <translation>The path cannot be found.</translation>
    </message>
    <message>
        <source>이미 같은 이름의 폴더가 존재합니다. 다른 이름을 선택해 주세요.</source>
        <comment>146</comment>
        <translation>A folder with the same name already exists. Please choose another name.</translation>
    </message>
    <message>
        <source>스킨메이커 버전 v0.83 이상에서 만든 템플릿스킨이 아닙니다.
스킨 불러오기는 스킨메이커 버전 v0.83이상에서 제작한 스킨만 가능합니다.</source>
        <comment>148</comment>
        <translation>This is not a template skin made with Skin Maker v0.83 or later.
Only skins made with Skin Maker v0.83 or later can be loaded.</translation>
    </message>
    <message>
        <source>존재하지 않는 파일입니다.</source>
        <comment>149</comment>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>배경색 직접 선택</source>
        <comment>150</comment>
        <translation>Choose background colour</translation>
    </message>
    <message>
        <source>확대</source>
        <comment>151</comment>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>축소</source>
        <comment>152</comment>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>버튼색 변경</source>
        <comment>153</comment>
        <translation>Change button colour</translation>
    </message>
    <message>
        <source>&quot;.skm&quot; 파일의 연결 프로그램이 스킨메이커로 되어 있지 않습니다.<byte value="xd"/>
스킨메이커로 연결하시겠습니까?</source>
        <comment>155</comment>
        <translation>&quot;.skm&quot; files are not associated with Skin Maker.<byte value="xd"/>
Associate them with Skin Maker?</translation>
    </message>
    <message>
        <source>2. Mirelo 전체에 이미지를 적용하는 경우, 메인창 이외에는 수정이 불가능합니다.</source>
        <comment>156</comment>
        <translation>2. When one picture covers all of Mirelo, only the main window can be edited.</translation>
    </message>
    <message>
        <source>제작한 스킨 미리보기</source>
        <comment>157</comment>
        <translation>Preview of Your Skin</translation>
    </message>
    <message>
        <source>저장하기</source>
        <comment>158</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>계속 수정하기</source>
        <comment>159</comment>
        <translation>Keep Editing</translation>
    </message>
    <message>
        <source>선택된 버튼이 없습니다. 먼저 버튼을 선택해 주세요.</source>
        <comment>160</comment>
        <translation>No button is selected. Please select a button first.</translation>
    </message>
    <message>
        <source>1. 선택된 배경색은 싱크가사창 뒷배경과 플레이리스트 뒷배경에만 적용됩니다.</source>
        <comment>161</comment>
        <translation>1. The selected background colour applies only to the backgrounds of the synced lyrics and playlist windows.</translation>
    </message>
    <message>
        <source>재생 목록 배경색</source>
        <comment>162</comment>
        <translation>Playlist background</translation>
    </message>
    <message>
        <source>이미지의 사이즈가 너무 작습니다.<byte value="xd"/>
최소사이즈 :</source>
        <comment>166</comment>
        <extracomment>A size text follows directly, e.g. &quot;275 × 500 또는 550 × 300&quot;.</extracomment>
        <translation>The image is too small.<byte value="xd"/>
Minimum size: </translation>
    </message>
    <message>
        <source>메인 창</source>
        <comment>208</comment>
        <translation>Main window</translation>
    </message>
    <message>
        <source>이퀄라이저 창</source>
        <comment>209</comment>
        <translation>Equalizer window</translation>
    </message>
    <message>
        <source>싱크 가사 창</source>
        <comment>210</comment>
        <translation>Synced lyrics window</translation>
    </message>
    <message>
        <source>재생 목록 창</source>
        <comment>211</comment>
        <translation>Playlist window</translation>
    </message>
    <message>
        <source>기본 배경</source>
        <comment>240</comment>
        <translation>Background</translation>
    </message>
    <message>
        <source>라인</source>
        <comment>241</comment>
        <translation>Line</translation>
    </message>
    <message>
        <source>라인 그림자</source>
        <comment>242</comment>
        <translation>Line shadow</translation>
    </message>
    <message>
        <source>기본 글자</source>
        <comment>243</comment>
        <translation>Text</translation>
    </message>
    <message>
        <source>포커스 배경</source>
        <comment>244</comment>
        <translation>Focus background</translation>
    </message>
    <message>
        <source>포커스 글자</source>
        <comment>245</comment>
        <translation>Focus text</translation>
    </message>
    <message>
        <source>포커스 경계 Top</source>
        <comment>246</comment>
        <translation>Focus border top</translation>
    </message>
    <message>
        <source>포커스 경계 Bottom</source>
        <comment>247</comment>
        <translation>Focus border bottom</translation>
    </message>
    <message>
        <source>메인 창 설정</source>
        <comment>274</comment>
        <translation>Main Window Settings</translation>
    </message>
    <message>
        <source>이퀄라이저 창 색 설정</source>
        <comment>276</comment>
        <translation>Equalizer Window Colours</translation>
    </message>
    <message>
        <source>가사 창 색 설정</source>
        <comment>277</comment>
        <translation>Lyrics Window Colours</translation>
    </message>
    <message>
        <source>재생 목록 창 색 설정</source>
        <comment>279</comment>
        <translation>Playlist Window Colours</translation>
    </message>
    <message>
        <source>밴드 창 색 설정</source>
        <comment>280</comment>
        <translation>Band Window Colours</translation>
    </message>
    <message>
        <source>제작자 링크 ON</source>
        <comment>281</comment>
        <translation>Author link (on)</translation>
    </message>
    <message>
        <source>밸런스, 볼륨 배경</source>
        <comment>288</comment>
        <translation>Balance and volume background</translation>
    </message>
    <message>
        <source>EQ슬라이더 배경</source>
        <comment>289</comment>
        <translation>EQ slider background</translation>
    </message>
    <message>
        <source>프리셋 표시 배경</source>
        <comment>290</comment>
        <translation>Preset display background</translation>
    </message>
    <message>
        <source>제작, 수정자 배경</source>
        <comment>291</comment>
        <translation>Author and editor background</translation>
    </message>
    <message>
        <source>제작, 수정자 틀</source>
        <comment>292</comment>
        <translation>Author and editor frame</translation>
    </message>
    <message>
        <source>슬라이더 배경</source>
        <comment>293</comment>
        <translation>Slider background</translation>
    </message>
    <message>
        <source>슬라이더 배경</source>
        <comment>294</comment>
        <translation>Slider background</translation>
    </message>
    <message>
        <source>제목표시 배경</source>
        <comment>300</comment>
        <translation>Title display background</translation>
    </message>
    <message>
        <source>제목표시 틀</source>
        <comment>301</comment>
        <translation>Title display frame</translation>
    </message>
    <message>
        <source>가사 내용 배경</source>
        <comment>303</comment>
        <translation>Lyrics text background</translation>
    </message>
    <message>
        <source>Control</source>
        <comment>500</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Control</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <comment>501</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>Lyric</source>
        <comment>502</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Lyric</translation>
    </message>
    <message>
        <source>Playlist</source>
        <comment>503</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Control_Shade</source>
        <comment>504</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Control_Shade</translation>
    </message>
    <message>
        <source>Lyric_Shade</source>
        <comment>505</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>Lyric_Shade</translation>
    </message>
    <message>
        <source>MireloBand</source>
        <comment>506</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBand</translation>
    </message>
    <message>
        <source>MireloBand_Vert</source>
        <comment>507</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBand_Vert</translation>
    </message>
    <message>
        <source>MireloBandChild</source>
        <comment>508</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBandChild</translation>
    </message>
    <message>
        <source>MireloBandChild_Vert</source>
        <comment>509</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBandChild_Vert</translation>
    </message>
    <message>
        <source>MireloBandInfo</source>
        <comment>510</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBandInfo</translation>
    </message>
    <message>
        <source>MireloBandNotify</source>
        <comment>511</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>MireloBandNotify</translation>
    </message>
    <message>
        <source>SkinConfig</source>
        <comment>512</comment>
        <extracomment>File name inside the skin package. Keep unchanged.</extracomment>
        <translation>SkinConfig</translation>
    </message>
    <message>
        <source>Adstrip.dll에서 정보를 읽는데 실패하였습니다.</source>
        <comment>1030</comment>
        <translation>Failed to read information from Adstrip.dll.</translation>
    </message>
    <message>
        <source>사용할 영역 크기 : %d × %d</source>
        <comment>9001</comment>
        <translation>Area size: %d × %d</translation>
    </message>
    <message>
        <source>입력 이미지 크기 : %d × %d</source>
        <comment>9002</comment>
        <translation>Input image size: %d × %d</translation>
    </message>
    <message>
        <source>이미지의 크기가 템플릿 그룹의 크기보다 작습니다.</source>
        <comment>9003</comment>
        <translation>The image is smaller than the template group.</translation>
    </message>
    <message>
        <source>확인</source>
        <comment>9004</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <comment>9005</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>전체이미지</source>
        <comment>9007</comment>
        <translation>Whole Image</translation>
    </message>
    <message>
        <source>이미지 넣기</source>
        <comment>9008</comment>
        <translation>Insert image</translation>
    </message>
    <message>
        <source>열기</source>
        <comment>9009</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>이미지 크기 : %d × %d</source>
        <comment>9010</comment>
        <translation>Image size: %d × %d</translation>
    </message>
    <message>
        <source>ssk 스킨 파일 (*.ssk)|*.ssk||</source>
        <comment>9011</comment>
        <extracomment>File dialog filter: description|patterns||. Translate the description only.</extracomment>
        <translation>ssk skin files (*.ssk)|*.ssk||</translation>
    </message>
    <message>
        <source>skm 스킨 설정 파일 (*.skm)|*.skm||</source>
        <comment>9012</comment>
        <extracomment>File dialog filter: description|patterns||. Translate the description only.</extracomment>
        <translation>skm skin project files (*.skm)|*.skm||</translation>
    </message>
    <message>
        <source>BMP, JPEG Files (*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||</source>
        <comment>9013</comment>
        <extracomment>File dialog filter: description|patterns||. Translate the description only.</extracomment>
        <translation>BMP, JPEG Files (*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||</translation>
    </message>
    <message>
        <source>BMP, JPG(*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||</source>
        <comment>9014</comment>
        <extracomment>File dialog filter: description|patterns||. Translate the description only.</extracomment>
        <translation>BMP, JPG(*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||</translation>
    </message>
    <message>
        <source>이미지 파일을 열 수 없습니다: %s</source>
        <comment>9015</comment>
        <extracomment>Names the file; the reason follows on the next line.</extracomment>
        <translation>The image file cannot be opened: %s</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다.</source>
        <comment>9016</comment>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>BMP 또는 JPEG 파일이 아닙니다.</source>
        <comment>9017</comment>
        <translation>It is not a BMP or JPEG file.</translation>
    </message>
    <message>
        <source>파일이 손상되었거나 중간에 잘렸습니다.</source>
        <comment>9018</comment>
        <translation>The file is damaged or cut short.</translation>
    </message>
    <message>
        <source>지원하지 않는 형식의 이미지입니다.</source>
        <comment>9019</comment>
        <translation>This kind of image is not supported.</translation>
    </message>
    <message>
        <source>이미지가 너무 큽니다.</source>
        <comment>9020</comment>
        <translation>The image is too large.</translation>
    </message>
    <message>
        <source>이 이미지에 맞는 템플릿이 없습니다.<byte value="xd"/>
더 큰 이미지를 선택해 주세요.</source>
        <comment>9021</comment>
        <translation>No template fits this image.<byte value="xd"/>
Please choose a larger image.</translation>
    </message>
    <message>
        <source>압축 구성 요소(libPackwell.so)를 찾을 수 없어 스킨을 저장할 수 없습니다.</source>
        <comment>9023</comment>
        <translation>The archive component (libPackwell.so) cannot be found, so the skin cannot be saved.</translation>
    </message>
    <message>
        <source>저장하지 못했습니다. 작업한 내용은 다음 폴더에 남아 있습니다:<byte value="xd"/>
%s</source>
        <comment>9024</comment>
        <translation>The skin could not be saved. Your work is kept in this folder:<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>같은 이름의 프로젝트 파일이 이미 있어서, 새 프로젝트는 다음 위치에 저장했습니다:<byte value="xd"/>
%s</source>
        <comment>9025</comment>
        <translation>A project file of that name exists already, so the new project was saved here:<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>프로젝트 저장 중…</source>
        <comment>9026</comment>
        <translation>Saving the project…</translation>
    </message>
    <message>
        <source>스킨 이미지 만드는 중…</source>
        <comment>9027</comment>
        <translation>Making the skin images…</translation>
    </message>
    <message>
        <source>스킨 파일 쓰는 중…</source>
        <comment>9028</comment>
        <translation>Writing the skin files…</translation>
    </message>
    <message>
        <source>압축하는 중…</source>
        <comment>9029</comment>
        <translation>Packing…</translation>
    </message>
    <message>
        <source>사진에서 고른 추천 배경색</source>
        <comment>9030</comment>
        <translation>Background colours suggested by the photo</translation>
    </message>
    <message>
        <source>이 색을 스킨 배경색으로 씁니다</source>
        <comment>9031</comment>
        <translation>Use this colour as the skin&apos;s background</translation>
    </message>
    <message>
        <source>글자 읽기 검사</source>
        <comment>9032</comment>
        <translation>Readability check</translation>
    </message>
    <message>
        <source>모든 글자를 잘 읽을 수 있습니다.</source>
        <comment>9033</comment>
        <translation>Every text is easy to read.</translation>
    </message>
    <message>
        <source>%s · %s %s:1</source>
        <comment>9034</comment>
        <translation>%s · %s %s:1</translation>
    </message>
    <message>
        <source>읽기 쉽게 고치기</source>
        <comment>9035</comment>
        <translation>Make it readable</translation>
    </message>
    <message>
        <source>고치기 전으로</source>
        <comment>9036</comment>
        <translation>Undo the fix</translation>
    </message>
    <message>
        <source>표시창 글자</source>
        <comment>9037</comment>
        <translation>display text</translation>
    </message>
    <message>
        <source>그 밖에 %d개</source>
        <comment>9038</comment>
        <translation>%d more</translation>
    </message>
    <message>
        <source>추천 배치</source>
        <comment>9039</comment>
        <translation>Suggest</translation>
    </message>
    <message>
        <source>사진에서 눈에 띄는 부분이 스킨 안에, 버튼에 가리지 않게 놓이도록 위치와 확대를 고릅니다</source>
        <comment>9040</comment>
        <translation>Chooses the place and zoom that keep the photo&apos;s subject inside the skin and clear of the buttons</translation>
    </message>
    <message>
        <source>스킨 프로젝트 여는 중…</source>
        <comment>9041</comment>
        <translation>Opening the skin project…</translation>
    </message>
    <message>
        <source>%s 파일을 저장하지 못했습니다.<byte value="xd"/>
%s</source>
        <comment>9100</comment>
        <translation>%s could not be saved.<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>디스크 공간이 부족합니다.</source>
        <comment>9101</comment>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>읽기 전용 위치라서 쓸 수 없습니다.</source>
        <comment>9102</comment>
        <translation>The location is read-only.</translation>
    </message>
    <message>
        <source>파일 이름이나 경로가 너무 깁니다.</source>
        <comment>9103</comment>
        <translation>The file name or path is too long.</translation>
    </message>
    <message>
        <source>이 위치에 쓸 권한이 없습니다.</source>
        <comment>9104</comment>
        <translation>You have no permission to write here.</translation>
    </message>
    <message>
        <source>시스템 오류: %s</source>
        <comment>9105</comment>
        <translation>System error: %s</translation>
    </message>
    <message>
        <source>압축한 파일을 확인해 보니 빠지거나 달라진 파일이 있습니다.</source>
        <comment>9106</comment>
        <translation>The packed file, checked, lacks a file or holds one that differs.</translation>
    </message>
    <message>
        <source>작업한 프로젝트는 다음 위치에 보관했습니다:<byte value="xd"/>
%s</source>
        <comment>9107</comment>
        <translation>Your project is kept here:<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>작업한 내용을 보관하지 못했습니다.</source>
        <comment>9108</comment>
        <translation>Your work could not be kept.</translation>
    </message>
    <message>
        <source>%s 파일이 이미 있습니다.</source>
        <comment>9109</comment>
        <translation>%s exists already.</translation>
    </message>
    <message>
        <source>%s 파일이 이미 있습니다. 바꾸시겠습니까?<byte value="xd"/>
이전 파일은 휴지통으로 옮겨집니다.</source>
        <comment>9110</comment>
        <translation>%s exists already. Replace it?<byte value="xd"/>
The old file goes to the trash.</translation>
    </message>
    <message>
        <source>이전 파일을 휴지통으로 옮길 수 없습니다. %s</source>
        <comment>9111</comment>
        <translation>The old file cannot be moved to the trash. %s</translation>
    </message>
    <message>
        <source>저장하는 동안 같은 이름의 파일이 생겼습니다.</source>
        <comment>9112</comment>
        <translation>A file of the same name appeared while saving.</translation>
    </message>
    <message>
        <source>플레이어(%s)를 실행할 수 없어서 스킨 보기 프로그램으로 보여 드립니다.</source>
        <comment>9113</comment>
        <translation>The player (%s) cannot be started, so the skin is shown in the skin viewer.</translation>
    </message>
    <message>
        <source>%d × %d 또는 %d × %d</source>
        <comment>9006</comment>
        <extracomment>Two minimum sizes, width × height each.</extracomment>
        <translation>%d × %d or %d × %d</translation>
    </message>
    <message>
        <source>%s · %s %s:1 (글자색만으로는 %s:1, 뒤에 판을 깝니다)</source>
        <comment>9050</comment>
        <translation>%s · %s %s:1 (colour alone %s:1: a panel goes behind)</translation>
    </message>
    <message>
        <source>사진을 줄이거나 키웁니다 (1–200%)</source>
        <comment>9401</comment>
        <translation>Zooms the photo out or in (1–200%)</translation>
    </message>
    <message>
        <source>저장한 스킨 프로젝트(.skm)를 다시 열어 이어서 고칩니다</source>
        <comment>9402</comment>
        <translation>Reopens a saved skin project (.skm) to go on editing it</translation>
    </message>
    <message>
        <source>선택 영역의 테두리를 이 색으로 그립니다</source>
        <comment>9403</comment>
        <translation>Draws the selection frame in this colour</translation>
    </message>
    <message>
        <source>색을 고르는 동안 마우스 아래에 있는 색</source>
        <comment>9404</comment>
        <translation>The colour under the mouse while picking</translation>
    </message>
    <message>
        <source>스킨의 지금 배경색</source>
        <comment>9405</comment>
        <translation>The skin&apos;s current background colour</translation>
    </message>
    <message>
        <source>색을 고칠 창을 고릅니다</source>
        <comment>9406</comment>
        <translation>Chooses the window whose colours you edit</translation>
    </message>
    <message>
        <source>켜 두면 스킨을 눌러서 그 자리의 색을 배경색으로 씁니다</source>
        <comment>9407</comment>
        <translation>When on, a click on the skin makes the colour there the background colour</translation>
    </message>
    <message>
        <source>켜 두면 스킨의 버튼을 눌러 고르고 끌어서 옮깁니다 (Ctrl: 여러 개)</source>
        <comment>9408</comment>
        <translation>When on, click the skin&apos;s buttons to select them and drag to move them (Ctrl: several)</translation>
    </message>
    <message>
        <source>눌러서 이 색을 고릅니다</source>
        <comment>9409</comment>
        <translation>Click to choose this colour</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <comment>9350</comment>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 하기</source>
        <comment>9351</comment>
        <translation>Redo</translation>
    </message>
    <message>
        <source>되돌리기: %s (Ctrl+Z)</source>
        <comment>9352</comment>
        <translation>Undo: %s (Ctrl+Z)</translation>
    </message>
    <message>
        <source>다시 하기: %s (Ctrl+Shift+Z)</source>
        <comment>9353</comment>
        <translation>Redo: %s (Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>되돌릴 편집이 없습니다</source>
        <comment>9354</comment>
        <translation>Nothing to undo</translation>
    </message>
    <message>
        <source>다시 할 편집이 없습니다</source>
        <comment>9355</comment>
        <translation>Nothing to redo</translation>
    </message>
    <message>
        <source>사진에서 뽑은 배경색</source>
        <comment>9356</comment>
        <translation>Background colour picked from the photo</translation>
    </message>
    <message>
        <source>추천 배경색 선택</source>
        <comment>9357</comment>
        <translation>Suggested background colour</translation>
    </message>
    <message>
        <source>직접 고른 배경색</source>
        <comment>9358</comment>
        <translation>Background colour chosen</translation>
    </message>
    <message>
        <source>창 색 변경</source>
        <comment>9359</comment>
        <translation>Window colour change</translation>
    </message>
    <message>
        <source>밴드 창 이미지 넣기</source>
        <comment>9360</comment>
        <translation>Band window picture</translation>
    </message>
    <message>
        <source>읽기 쉽게 고치기</source>
        <comment>9361</comment>
        <translation>Readability fix</translation>
    </message>
    <message>
        <source>버튼 이동</source>
        <comment>9362</comment>
        <translation>Button move</translation>
    </message>
    <message>
        <source>버튼색 변경</source>
        <comment>9363</comment>
        <translation>Button colour change</translation>
    </message>
    <message>
        <source>마지막 편집이 버튼 이동일 때 그 이동을 되돌립니다</source>
        <comment>9364</comment>
        <translation>Undoes the latest edit when it is a button move</translation>
    </message>
    <message>
        <source>전체 이미지에서 사용할 곳을 누르거나 끌어서 틀을 옮기세요.</source>
        <comment>9370</comment>
        <translation>Click or drag in the whole image to move the frame over the part to use.</translation>
    </message>
    <message>
        <source>밴드 창</source>
        <comment>215</comment>
        <translation>Band window</translation>
    </message>
    <message>
        <source>사진의 다른 부분에서 고른 강조색입니다. 이 색을 스킨 배경색으로 씁니다</source>
        <comment>9042</comment>
        <translation>An accent from elsewhere in the photo: use it as the skin&apos;s background</translation>
    </message>
    <message>
        <source>첫 번째 색을 밝거나 어둡게 한 색입니다. 이 색을 스킨 배경색으로 씁니다</source>
        <comment>9043</comment>
        <translation>The first colour made lighter or darker: use it as the skin&apos;s background</translation>
    </message>
    <message>
        <source>2단계에서 바꾼 색과 버튼 위치가 사라집니다. 계속할까요?</source>
        <comment>9365</comment>
        <translation>The colours and button positions you changed in step 2 will be lost. Continue?</translation>
    </message>
</context>
</TS>
