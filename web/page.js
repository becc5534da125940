// The page: the desktop window's controls in HTML, each event handed to the worksheet compiled to
// WebAssembly (worksheet_bindings.cpp), and what it returns shown. No number is read, computed
// or written here: every text goes to the core as typed and comes back as it is to be shown.
'use strict';

(() => {
  // A browser paints between tasks only, so the listing's rows go in batches, one per frame:
  // the longest listing (1001 rows) in eight batches of 126 rows, a short one in one frame.
  const kListingFrames = 8;
  const kListingRowsPerFrame = 40;
  const kMethodIds = ['RadioGroupHouEuler', 'RadioGroupHouHeun', 'RadioGroupHouRunge',
                      'RadioGroupHouTrue'];

  const $ = (id) => document.getElementById(id);
  const Form1 = $('Form1');
  const ComboBoxEquation = $('ComboBoxEquation');
  const ComboBoxEquationList = $('ComboBoxEquationList');
  const ComboArrow = document.querySelector('.combo-arrow');
  const ButtonClose = $('ButtonClose');
  const LabelCurve = $('LabelCurve');
  const EditXA = $('EditXA');
  const EditYA = $('EditYA');
  const EditXB = $('EditXB');
  const EditYB = $('EditYB');
  const EditN = $('EditN');
  const EditM = $('EditM');
  const ButtonGo = $('ButtonGo');
  const ButtonWrite = $('ButtonWrite');
  const ButtonGraph = $('ButtonGraph');
  const Memo = $('Memo');
  const Image = $('Image');
  const Methods = kMethodIds.map($);
  const SessionEnded = $('SessionEnded');
  const ErrorBox = $('ErrorBox');
  const PlainBox = $('PlainBox');

  let core = null;          // the WebAssembly module
  let sheet = null;         // this session's worksheet
  let equationIndex = -1;   // the item chosen in ComboBoxEquation
  let runningHandlers = 0;
  let listing = null;       // rows still to be appended, and what the handler does after them
  let sessionOpen = false;
  let focusLeavingTo = null;  // where the focus goes while an exit handler runs
  let focusAfterBox = null;

  // Which handlers ran, in order, for the browser tests.
  const handlerLog = [];
  window.odestepHandlerLog = handlerLog;
  window.odestepMemoText = () => MemoText();

  // ---- the handlers: read the controls, let the worksheet act, show what changed ----

  function RunHandler(name, action, readsNumbers = true) {
    if (readsNumbers) EnsureDecimalSeparator();
    FinishListing();
    ++runningHandlers;
    handlerLog.push(name);
    try {
      Show(action());
    } finally {
      --runningHandlers;
    }
  }

  function MethodIndex() { return Methods.findIndex((item) => item.checked); }

  // Only the step count's integer is read and written here: the decimal separator can wait.
  function FormCreate() {
    RunHandler('FormCreate', () => sheet.FormCreate(EditN.value), false);
  }
  function ComboBoxEquationChange() {
    RunHandler('ComboBoxEquationChange',
               () => sheet.ComboBoxEquationChange(equationIndex, EditXA.value, EditYA.value));
  }
  function EditXAExit() {
    RunHandler('EditXAExit', () => sheet.EditXAExit(EditXA.value, EditYA.value));
  }
  function EditNExit() { RunHandler('EditNExit', () => sheet.EditNExit(EditN.value)); }
  function ButtonGoClick() {
    RunHandler('ButtonGoClick',
               () => sheet.ButtonGoClick(EditXA.value, EditYA.value, EditXB.value, EditM.value));
  }
  function ButtonWriteClick() {
    RunHandler('ButtonWriteClick', () => sheet.ButtonWriteClick(EditM.value));
  }
  function ButtonGraphClick() {
    RunHandler('ButtonGraphClick', () => sheet.ButtonGraphClick());
  }
  function RadioGroupHouClick() {
    RunHandler('RadioGroupHouClick', () => sheet.RadioGroupHouClick(MethodIndex()));
  }

  // A page cannot close itself; the session ends, and a notice offers a new one.
  function ButtonCloseClick() {
    handlerLog.push('ButtonCloseClick');
    CancelListing();
    CloseEquationList();
    sessionOpen = false;
    Form1.hidden = true;
    SessionEnded.hidden = false;
    $('ButtonStartAgain').focus();
  }

  // Writes back what the action changed, in the worksheet's order, then shows its box.
  function Show(report) {
    if ('editN' in report) EditN.value = report.editN;
    if ('editYB' in report) EditYB.value = report.editYB;
    if ('caption' in report) LabelCurve.textContent = report.caption;
    if (report.picture) PaintPicture();
    const rest = () => {
      if (report.buttons) {
        ButtonGo.disabled = !report.buttons.go;
        ButtonWrite.disabled = !report.buttons.write;
        ButtonGraph.disabled = !report.buttons.graph;
      }
      if (report.box) ShowBox(report.box);
    };
    if (report.listing) {
      StartListing(report.listing, rest);
    } else {
      rest();
    }
  }

  function PaintPicture() {
    const picture = sheet.Picture();
    if (!picture) return;
    const pixels = new ImageData(new Uint8ClampedArray(picture.rgba), picture.width,
                                 picture.height);
    Image.getContext('2d').putImageData(pixels, 0, 0);
  }

  // ---- the listing ----

  // The memo's text, a block of lines at a time.
  function SetMemoText(lines) {
    Memo.replaceChildren();
    AppendMemoBlock(lines);
  }

  function AppendMemoBlock(lines) {
    const block = document.createElement('div');
    block.textContent = lines.join('\n');
    Memo.append(block);
  }

  function MemoText() { return Memo.innerText; }

  function StartListing(lines, then) {
    performance.mark('odestep-listing-start');
    Memo.classList.add('listing');
    Memo.replaceChildren();
    const batch = Math.max(kListingRowsPerFrame, Math.ceil(lines.length / kListingFrames));
    listing = {lines, shown: 0, batch, then, frame: 0};
    AppendRows(batch);
  }

  // The memo's view follows the end of the listing, as it started at the end of the emptied
  // memo and nothing else can move it meanwhile. The view moves at the start of each frame, when
  // the last frame has laid the memo out already.
  function AppendRows(count) {
    const pending = listing;
    Memo.scrollTop = Memo.scrollHeight;
    const end = Math.min(pending.lines.length, pending.shown + count);
    AppendMemoBlock(pending.lines.slice(pending.shown, end));
    pending.shown = end;
    if (end < pending.lines.length) {
      pending.frame = requestAnimationFrame(() => AppendRows(pending.batch));
      return;
    }
    Memo.scrollTop = Memo.scrollHeight;
    listing = null;
    performance.mark('odestep-listing-done');
    ++runningHandlers;
    try {
      pending.then();
    } finally {
      --runningHandlers;
    }
  }

  // Whatever comes next (another action, typing in the memo) waits for the listing's end, as it
  // would behind a handler that has not returned.
  function FinishListing() {
    if (!listing) return;
    cancelAnimationFrame(listing.frame);
    AppendRows(listing.lines.length);
  }

  function CancelListing() {
    if (!listing) return;
    cancelAnimationFrame(listing.frame);
    listing = null;
  }

  // ---- the boxes ----

  // The focus comes back where it was, or where it was going when an exit handler opened the
  // box; the browser alone would leave it nowhere in that case.
  function ShowBox(box) {
    focusAfterBox = focusLeavingTo ?? document.activeElement;
    const dialog = box.error ? ErrorBox : PlainBox;
    dialog.querySelector('.box-text').textContent = box.text;
    dialog.showModal();
    dialog.querySelector('button').focus();
  }

  function BoxOpen() { return ErrorBox.open || PlainBox.open; }

  // ---- the equation list: an editable drop-down ----

  function ChooseEquation(index) {
    equationIndex = index;
    ComboBoxEquation.value = core.EquationItems()[index];
    ComboBoxEquationChange();
  }

  function ListOpen() { return !ComboBoxEquationList.hidden; }

  function HighlightItem(index) {
    [...ComboBoxEquationList.children].forEach((item, at) => {
      item.setAttribute('aria-selected', String(at === index));
    });
    ComboBoxEquation.setAttribute('aria-activedescendant',
                                  index >= 0 ? `ComboBoxEquationItem${index}` : '');
  }

  function OpenEquationList() {
    ComboBoxEquationList.hidden = false;
    ComboBoxEquation.setAttribute('aria-expanded', 'true');
    HighlightItem(equationIndex);
  }

  function CloseEquationList() {
    ComboBoxEquationList.hidden = true;
    ComboBoxEquation.setAttribute('aria-expanded', 'false');
    ComboBoxEquation.removeAttribute('aria-activedescendant');
  }

  function HighlightedItem() {
    return [...ComboBoxEquationList.children].findIndex(
        (item) => item.getAttribute('aria-selected') === 'true');
  }

  // The keys of a closed list step through the items; an open list moves its highlight and
  // chooses with Enter.
  function EquationKey(event) {
    const count = ComboBoxEquationList.children.length;
    const down = event.key === 'ArrowDown';
    const up = event.key === 'ArrowUp';
    if ((down && event.altKey) || event.key === 'F4') {
      ListOpen() ? CloseEquationList() : OpenEquationList();
    } else if (ListOpen() && (down || up)) {
      const at = HighlightedItem();
      HighlightItem(Math.max(0, Math.min(count - 1, down ? at + 1 : at - 1)));
    } else if (ListOpen() && event.key === 'Enter') {
      const at = HighlightedItem();
      CloseEquationList();
      if (at >= 0) ChooseEquation(at);
    } else if (ListOpen() && event.key === 'Escape') {
      CloseEquationList();
    } else if (down && equationIndex + 1 < count) {
      ChooseEquation(equationIndex + 1);
    } else if (up && equationIndex > 0) {
      ChooseEquation(equationIndex - 1);
    } else {
      return;
    }
    event.preventDefault();
  }

  // Typing chooses an item only when the text is exactly that item's.
  function EquationTyped() {
    CloseEquationList();
    equationIndex = core.EquationIndexOfText(ComboBoxEquation.value);
    ComboBoxEquationChange();
  }

  function BuildEquationList() {
    core.EquationItems().forEach((text, index) => {
      const item = document.createElement('li');
      item.id = `ComboBoxEquationItem${index}`;
      item.setAttribute('role', 'option');
      item.setAttribute('aria-selected', 'false');
      item.textContent = text;
      item.addEventListener('mousedown', (event) => event.preventDefault());
      item.addEventListener('click', () => {
        CloseEquationList();
        ChooseEquation(index);
      });
      ComboBoxEquationList.append(item);
    });
  }

  // ---- focus: exit handlers, clicks, keys ----

  const kExitHandlers = new Map([
    [EditXA, EditXAExit], [EditYA, EditXAExit], [EditXB, EditXAExit], [EditN, EditNExit],
  ]);

  // A box leaves by the user moving the focus to another control of the page. A box opened by
  // a handler moves the focus too, and so does the page or the tab losing it: neither is a
  // leaving.
  function BoxLeft(event) {
    if (!sessionOpen || runningHandlers > 0 || !document.hasFocus()) return;
    focusLeavingTo = event.relatedTarget;
    try {
      kExitHandlers.get(event.target)();
    } finally {
      focusLeavingTo = null;
    }
  }

  // OK, Enter on it, or Escape: the box closes and the focus is back before the next key.
  function CloseBox(box) {
    box.close();
    BoxClosed();
  }

  function BoxClosed() {
    const target = focusAfterBox;
    focusAfterBox = null;
    if (sessionOpen && target && target !== document.body && target.isConnected) target.focus();
  }

  // What a press of the mouse focuses, as on the desktop: a control that can hold the focus
  // takes it at once, so that the box it leaves runs its exit handler before the control's own
  // action; anything else (panels, the caption, the graph, the page around) leaves the focus
  // where it is.
  function Pressed(event) {
    if (BoxOpen() || !sessionOpen) return;
    const target = event.target;
    if (target.closest('input[type="text"], #Memo')) return;  // they place the caret themselves
    event.preventDefault();
    if (event.button !== 0) return;
    if (target === ComboArrow) {
      ComboBoxEquation.focus();
      if (!BoxOpen()) ListOpen() ? CloseEquationList() : OpenEquationList();
      return;
    }
    const control = target.closest('button, input') ?? target.closest('label')?.control;
    if (control && !control.disabled) control.focus();
  }

  // Tab and Shift+Tab go round the page's controls, not out to the browser.
  function TabKey(event) {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
    if (!event.shiftKey && event.target === Memo) {
      event.preventDefault();
      ComboBoxEquation.focus();
    } else if (event.shiftKey && event.target === ComboBoxEquation) {
      event.preventDefault();
      Memo.focus();
    }
  }

  // Alt+X presses the close button wherever the focus is, without moving it.
  function AccessKey(event) {
    if (!sessionOpen || BoxOpen() || !event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.code !== 'KeyX' && event.key !== 'x' && event.key !== 'X') return;
    event.preventDefault();
    ButtonCloseClick();
  }

  // ---- start-up ----

  // The panels' captions are drawn a character at a time in cells of the width the window's
  // panels give them: the advance rounded up, and one pixel more in bold.
  function LayOutCaptions() {
    const measure = document.createElement('canvas').getContext('2d');
    for (const caption of document.querySelectorAll('.caption')) {
      const style = getComputedStyle(caption);
      const bold = style.fontWeight === '700' || style.fontWeight === 'bold';
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const text = caption.textContent;
      caption.textContent = '';
      for (const character of text) {
        const cell = document.createElement('span');
        cell.textContent = character;
        cell.style.width = `${Math.ceil(measure.measureText(character).width) + (bold ? 1 : 0)}px`;
        caption.append(cell);
      }
    }
  }

  // The decimal separator follows the browser's language, as the desktop's follows the locale.
  // The first use of the locale's data takes a while, so it is read once the page is usable, or
  // at the first action that may read or write a number, whichever comes first.
  let separatorRead = false;

  function ReadDecimalSeparator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(0.5);
    core.SetDecimalSeparator(parts.find((part) => part.type === 'decimal')?.value ?? '.');
    separatorRead = true;
  }

  function EnsureDecimalSeparator() {
    if (!separatorRead) ReadDecimalSeparator();
  }

  function Wire() {
    document.addEventListener('mousedown', Pressed, true);
    document.addEventListener('keydown', AccessKey, true);
    document.addEventListener('keydown', TabKey);
    for (const box of kExitHandlers.keys()) box.addEventListener('blur', BoxLeft);
    ComboBoxEquation.addEventListener('keydown', EquationKey);
    ComboBoxEquation.addEventListener('input', EquationTyped);
    ComboBoxEquation.addEventListener('blur', CloseEquationList);
    ButtonClose.addEventListener('click', ButtonCloseClick);
    ButtonGo.addEventListener('click', ButtonGoClick);
    ButtonWrite.addEventListener('click', ButtonWriteClick);
    ButtonGraph.addEventListener('click', ButtonGraphClick);
    for (const item of Methods) {
      item.addEventListener('change', () => { if (item.checked) RadioGroupHouClick(); });
    }
    Memo.addEventListener('keydown', FinishListing);
    Memo.addEventListener('mousedown', FinishListing);
    for (const box of [ErrorBox, PlainBox]) {
      box.querySelector('button').addEventListener('click', () => CloseBox(box));
      box.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        CloseBox(box);
      });
      box.addEventListener('close', BoxClosed);
    }
    $('ButtonStartAgain').addEventListener('click', StartSession);
    window.addEventListener('languagechange', ReadDecimalSeparator);
  }

  // Every control as the window first shows it; nothing of an earlier session stays.
  function StartSession() {
    if (sheet) sheet.delete();
    sheet = new core.Worksheet();
    const start = core.StartTexts();
    equationIndex = -1;
    ComboBoxEquation.value = start.prompt;
    LabelCurve.textContent = start.caption;
    EditXA.value = start.xa;
    EditYA.value = start.ya;
    EditXB.value = start.xb;
    EditYB.value = start.yb;
    EditN.value = start.n;
    EditM.value = start.m;
    Methods[0].checked = true;
    Memo.classList.remove('listing');
    SetMemoText(core.HelpLines());
    Image.getContext('2d').clearRect(0, 0, Image.width, Image.height);
    for (const button of [ButtonGo, ButtonWrite, ButtonGraph]) button.disabled = false;
    SessionEnded.hidden = true;
    Form1.hidden = false;
    sessionOpen = true;
    FormCreate();
    ComboBoxEquation.focus();
    ComboBoxEquation.setSelectionRange(0, 0);
  }

  async function Boot() {
    const faces = ['12px "odestep Mincho"', '12px "odestep Gothic"', '12px "odestep PGothic"'];
    [core] = await Promise.all([
      createOdestep(), ...faces.map((face) => document.fonts.load(face)),
    ]);
    BuildEquationList();
    Wire();
    Form1.hidden = false;
    LayOutCaptions();
    StartSession();
    requestAnimationFrame(() => {
      performance.mark('odestep-ready');
      document.documentElement.dataset.state = 'ready';
      setTimeout(EnsureDecimalSeparator);
    });
  }

  Boot();
})();
