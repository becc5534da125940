// リンクをコピー and the replay of a link: the link holds the session (share_link.js) and opening
// it replays the same actions a person would take, until one of them ends in a box. A link that
// cannot be used says why in one line, and the page starts as without it.
import {BoxOpen} from './boxes.js';
import {Core} from './core.js';
import {ById} from './dom.js';
import {WriteClipboard} from './files.js';
import {FinishListing} from './listing.js';
import {MainReplaySteps, MainShareState} from './main_window.js';
import {AddMenuEntry} from './menus.js';
import {OwnReplaySteps, OwnShareState} from './own_window.js';
import {ReadShare, ShareFragment} from './share_link.js';

function ShareLink() {
  const url = new URL(location.href);
  url.hash = ShareFragment({...MainShareState(), own: OwnShareState()});
  return url.href;
}

/** @param {import('./share_link.js').Share} share */
function Replay(share) {
  for (const step of [...MainReplaySteps(share), ...OwnReplaySteps(share.own)]) {
    step();
    FinishListing();
    if (BoxOpen()) return;
  }
}

/** @param {string} text */
function ShowPageNote(text) {
  const note = ById('PageNote', HTMLElement);
  note.textContent = text;
  note.hidden = false;
}

/** The session the page's address holds, if any, replayed. */
export function ReplayLink() {
  const fragment = location.hash.slice(1);
  if (!fragment) return;
  const read = ReadShare(fragment, {equation: Core().ExpressionLengthLimit(),
                                   components: Core().ComponentTitles().length},
                         Core().Methods().map(({key}) => key));
  if ('reason' in read) {
    ShowPageNote(`共有リンクは使えませんでした（${read.reason}）。初めの状態から始めます。`);
    return;
  }
  Replay(read.share);
}

AddMenuEntry('copyLink', {
  text: 'リンクをコピー', usable: () => true,
  act: () => {
    const link = ShareLink();
    WriteClipboard(() => navigator.clipboard.writeText(link));
  },
});
